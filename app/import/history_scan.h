#pragma once

#include <map>

#include "app/model/history_store.h"
#include "base/json.h"

// An inventory of the agents' stores that another program may have left in the settings. The app only reads it.
namespace tavi {

inline constexpr char kHistoryImportScanKey[] = "history_import_scan";

struct StoreInventory {
  QString storeId;
  bool present = false;
  std::map<QString, std::int64_t> counts;
  QStringList notes;
  std::optional<QString> retentionRisk;
  std::optional<QString> rootPath;
  std::optional<DateTime> oldest;
  std::optional<DateTime> newest;

  HistoryStore store() const { return historyStoreFromId(storeId); }
  QString label() const { return historyStoreLabel(storeId); }

  // Throws JsonError for a row of another shape.
  static StoreInventory fromJson(const Json& json);
};

enum class HistoricalScanStatus { loaded, notScanned, unreadable };

struct HistoryScan {
  HistoricalScanStatus status = HistoricalScanStatus::notScanned;
  std::vector<StoreInventory> stores;
  std::optional<DateTime> loadedAt;

  // Those that delete their own history as it ages.
  std::vector<StoreInventory> storesAtRisk() const;

  // From the setting's text. One bad row makes the whole scan unreadable.
  static HistoryScan parse(const QString& text, DateTime now);
};

}  // namespace tavi
