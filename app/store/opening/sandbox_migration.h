#pragma once

#include <QString>

#include <optional>

#include "base/enum_table.h"

// Copies the data of an older, sandboxed installation out of its container. Runs before the store is opened.
namespace tavi {

enum class MigrationOutcome { alreadyPresent, nothingToMigrate, migrated, failed };

inline constexpr auto kMigrationOutcomes = enumTable<MigrationOutcome>({
    {MigrationOutcome::alreadyPresent, "alreadyPresent"},
    {MigrationOutcome::nothingToMigrate, "nothingToMigrate"},
    {MigrationOutcome::migrated, "migrated"},
    {MigrationOutcome::failed, "failed"},
});

struct JournalMigrationResult {
  MigrationOutcome outcome;
  QString message;  // Why it failed.
  std::int64_t bytes = 0;

  QString outcomeText() const { return "JournalMigrationOutcome." + kMigrationOutcomes.id(outcome); }
};

struct HandoffMigrationResult {
  MigrationOutcome outcome;
  QString message;  // Why it failed.
  int copied = 0;

  QString outcomeText() const { return "HandoffMigrationOutcome." + kMigrationOutcomes.id(outcome); }
};

QString sandboxContainerJournalFolder(const QString& userHome, const QString& bundleId);
QString sandboxContainerHandoffFolder(const QString& userHome, const QString& bundleId);

// What stands before "/Library/Application Support" in the path, if anything does.
std::optional<QString> userHomeFromSupportPath(const QString& path);

// Neither touches a target that already has its files. After a failure the copies made so far stay.
JournalMigrationResult migrateSandboxJournal(const QString& targetFolder, const QString& containerFolder);
HandoffMigrationResult migrateSandboxHandoffs(const QString& targetFolder, const QString& containerFolder);

}  // namespace tavi
