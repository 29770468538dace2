#pragma once

#include <QStringList>

#include "app/model/history_store.h"
#include "base/ordered_map.h"

namespace tavi {

// The stores that an import can read, in the order of every list of them.
inline constexpr std::array kImportableStores{HistoryStore::claudeCode, HistoryStore::codex, HistoryStore::cursor,
                                              HistoryStore::vsCode};

// Where the agents keep their histories. Nothing is created.
struct StoreLocations {
  QString home;
  QStringList claudeProjectRoots;
  QString codexHome;
  QString editorsDirectory;

  // The agents' default folders, which are what an import run reads.
  static StoreLocations standard();
  // The same but for CLAUDE_CONFIG_DIR and CODEX_HOME, which count unless TAVI_HOME is set.
  static StoreLocations fromEnvironment();

  QString codexSessionsDirectory() const { return codexHome + "/sessions"; }
  QString codexArchivedSessionsDirectory() const { return codexHome + "/archived_sessions"; }
  QString cursorStateDatabase() const { return editorsDirectory + "/Cursor/User/globalStorage/state.vscdb"; }

  // Every candidate, and those that are there: folders, but for Cursor's one file.
  QStringList storeRoots(HistoryStore store) const;
  QStringList existingRoots(HistoryStore store) const;

  // For each importable store's id, whether it has data here.
  OrderedMap<QString, bool> detectStores() const;
};

}  // namespace tavi
