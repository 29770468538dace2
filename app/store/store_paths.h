#pragma once

#include <QString>
#include <QStringList>

#include "base/paths.h"

namespace tavi {

inline constexpr char kDatabaseFileName[] = "tavi_store.db";
inline constexpr char kSettingsFileName[] = "model_store.json";

// The files of a store folder.
struct StorePaths {
  QString folder = storeDirectory();

  QString database() const { return folder + '/' + kDatabaseFileName; }
  QString settings() const { return folder + '/' + kSettingsFileName; }
  QString launchLog() const { return folder + "/launch_log.jsonl"; }
  QString recoveryManifest() const { return folder + "/tavi_recovery_manifest.json"; }
};

// A database and the two files that the engine keeps beside it.
inline QStringList withCompanions(const QString& database) { return {database, database + "-wal", database + "-shm"}; }

}  // namespace tavi
