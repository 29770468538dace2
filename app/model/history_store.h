#pragma once

#include <QString>

#include <set>

#include "base/enum_table.h"

namespace tavi {

// Where imported history comes from. Records carry the id as text, since a document may name a store unknown here.
enum class HistoryStore { claudeCode, codex, cursor, vsCode, copilotCli, git, unknown };

inline constexpr auto kHistoryStores = enumTable<HistoryStore>({
    {HistoryStore::claudeCode, "claude_code", "Claude Code"},
    {HistoryStore::codex, "codex", "Codex"},
    {HistoryStore::cursor, "cursor", "Cursor"},
    {HistoryStore::vsCode, "vscode", "VS Code"},
    {HistoryStore::copilotCli, "copilot_cli", "Copilot CLI"},
    {HistoryStore::git, "git", "Git"},
    {HistoryStore::unknown, "", ""},
});

using StoreIds = std::set<QString>;

inline QString storeIdOf(HistoryStore store) { return kHistoryStores.id(store); }

inline HistoryStore historyStoreFromId(const QString& id) {
  return kHistoryStores.fromId(id).value_or(HistoryStore::unknown);
}

// The store's label, or the id itself when the store is unknown.
inline QString historyStoreLabel(const QString& id) {
  const HistoryStore store = historyStoreFromId(id);
  return store == HistoryStore::unknown ? id : kHistoryStores.label(store);
}

}  // namespace tavi
