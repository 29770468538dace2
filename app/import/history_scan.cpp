#include "app/import/history_scan.h"

#include "app/model/historical_session.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {

StoreInventory StoreInventory::fromJson(const Json& json) {
  StoreInventory row{.storeId = json.require<QString>("store"),
                     .present = json.require<bool>("present"),
                     .notes = json.get("notes", QStringList()),
                     .retentionRisk = nonBlank(json.get<QString>("retentionRisk")),
                     .rootPath = json.nullable<QString>("rootPath"),
                     .oldest = nullableLocalTime(json, "oldest"),
                     .newest = nullableLocalTime(json, "newest")};
  if (row.storeId.isEmpty()) throw JsonError("A row names no store");
  for (const auto& [name, value] : json["counts"].members()) {
    if (const auto count = value.as<std::int64_t>()) row.counts[name] = *count;
  }
  return row;
}

std::vector<StoreInventory> HistoryScan::storesAtRisk() const {
  return filtered(stores, &StoreInventory::retentionRisk);
}

HistoryScan HistoryScan::parse(const QString& text, DateTime now) {
  if (isBlank(text)) return {};
  auto rows = tryRead<std::vector<StoreInventory>>(Json::parse(trim(text)).valueOr({})).valueOr({});
  if (rows.empty()) return {.status = HistoricalScanStatus::unreadable};
  return {HistoricalScanStatus::loaded, std::move(rows), now};
}

}  // namespace tavi
