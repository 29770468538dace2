#include "app/store/full_backup.h"

#include "base/lists.h"
#include "base/ordered_map.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr char kBundleFormat[] = "korvia_full_backup";

// Of records that share an id the last is kept, as in the journal.
template <class Record>
Result<std::vector<Record>> parseRecords(const Json& data, const char* key) {
  if (!data[key].isNull() && !data[key].isArray()) return Error{fmt("The bundle's {} is not a list.", key)};
  const auto records = tryRead<std::vector<Record>>(filtered(data[key].items(), &Json::isObject));
  TAVI_TRY(records);
  OrderedMap<QString, const Record*> byId;
  for (const Record& record : *records) byId[record.id] = &record;
  return mapped(byId, [](const auto& entry) { return *entry.second; });
}

Result<FullBackup> parseBundle(const Json& bundle) {
  if (bundle["bundleFormat"] != kBundleFormat) return Error{"Not an Korvia backup bundle."};
  const Json& data = bundle["desktopTavi"];
  if (!data.isObject()) return Error{"This bundle has no Tavi data (mobile-only bundle?)."};
  auto checkIns = parseRecords<CheckIn>(data, "check_ins");
  TAVI_TRY(checkIns);
  auto notices = parseRecords<Notice>(data, "notices");
  TAVI_TRY(notices);
  const Json& model = data["starting_model"];
  return FullBackup{.startingModel = model.isObject() ? model.as<StartingModel>() : std::nullopt,
                    .checkIns = std::move(*checkIns),
                    .notices = std::move(*notices)};
}

}  // namespace

QString FullBackup::restoreSummary() const {
  return fmt("Restored {}, {}{}.", formatCount(std::ssize(checkIns), "check-in"),
             formatCount(std::ssize(notices), "notice"), startingModel ? ", and the starting model" : "");
}

Json buildFullBackupBundle(const FullBackup& backup, DateTime exportedAt) {
  const JsonObject data{
      {"starting_model", backup.startingModel}, {"check_ins", backup.checkIns}, {"notices", backup.notices}};
  return JsonObject{{"bundleFormat", kBundleFormat},
                    {"schemaVersion", 1},
                    {"exportedAt", exportedAt.toLocal()},
                    {"target", "harbor_deck"},
                    {"desktopTavi", data}};
}

Result<FullBackup> restoreFullBackup(TaviStore& store, const Json& bundle) {
  auto backup = parseBundle(bundle);
  TAVI_TRY(backup);
  TAVI_TRY(store.runInTransaction([&]() -> Result<> {
    if (backup->startingModel) TAVI_TRY(store.writeStartingModel(*backup->startingModel));
    TAVI_TRY(store.writeCheckIns(backup->checkIns));
    return store.writeNotices(backup->notices);
  }));
  return backup;
}

}  // namespace tavi
