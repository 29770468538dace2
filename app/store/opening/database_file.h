#pragma once

#include <QString>

#include <optional>

#include "base/date_time.h"
#include "base/result.h"

// What is done to the journal's file while no connection has it open.
namespace tavi {

enum class DatabaseFileKind {
  missing,    // Or empty.
  plain,      // It begins with SQLite's header.
  encrypted,  // It begins with anything else, as a damaged file may too.
  unknown,    // Too short for a header, or it cannot be read.
};

DatabaseFileKind databaseFileKind(const QString& path);

// Readies the file for opening with the key: encrypts a plain one, and fails without touching it when the key does not
// open it.
Result<> checkStoreFile(const QString& path, const QString& keyHex);

// Whenever this is interrupted, the path holds the whole journal, either still plain or encrypted.
Result<> encryptPlaintextDatabase(const QString& path, const QString& keyHex);

// Moves the database and its companions aside, deleting nothing. The database's new path, if it was moved.
std::optional<QString> quarantineUnreadableStore(const QString& path, DateTime now);

}  // namespace tavi
