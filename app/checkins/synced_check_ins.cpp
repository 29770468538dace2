#include "app/checkins/synced_check_ins.h"

#include <unordered_set>

#include "base/json_fields.h"
#include "base/lists.h"
#include "base/log.h"

namespace tavi {
namespace {

// Marks an entry that the account holds without an id from this app.
constexpr QStringView kAccountIdPrefix = u"mood-";

QString accountEntryId(const std::optional<QString>& id, DateTime at) {
  return fmt("{}{}", kAccountIdPrefix, id.value_or(QString::number(at.millisecondsSinceEpoch())));
}

int nearestRating(double value) { return clampTo(roundToInt(value), 1, 5); }

std::vector<TaviDerailer> parseSyncedDerailers(const Json& names) {
  std::vector<TaviDerailer> derailers;
  for (const QString& name : names.as<QStringList>().value_or(QStringList())) {
    const auto* row = firstWhere(kDerailers, [&](const auto& derailer) {
      return name.compare(QLatin1StringView(derailer.id), Qt::CaseInsensitive) == 0;
    });
    if (row && !containsValue(derailers, row->value)) derailers.push_back(row->value);
  }
  return derailers;
}

std::optional<bool> boolOrItsText(const Json& value) {
  const QString text = value.toText().toLower();
  return text == "true" || text == "false" ? std::optional(text == "true") : std::nullopt;
}

std::optional<CheckIn> readCheckIn(const Json& entry) {
  const auto at = entry.get<DateTime>("at");
  if (!at) return std::nullopt;
  const auto text = [&](QAnyStringView key) { return entry.nullable<QString>(key); };

  constexpr double kMiddlingExpansion = 6;
  const QString localId = textFormOf(entry["clientGeneratedId"]).value_or("");
  const auto rating = entry.nullable<double>("rating");
  const double expansion = entry.nullable<double>("expansionValue").value_or(kMiddlingExpansion);
  const auto derailers = parseSyncedDerailers(entry["derailers"]);
  const auto perception = parseStressPerceptionOrNull(textFormOf(entry["stressPerception"]));
  return CheckIn{
      .id = localId.isEmpty() ? accountEntryId(textFormOf(entry["id"]), *at) : localId,
      .at = at->toLocal(),
      .rating = nearestRating(rating.value_or(expansion / 2)),
      .ratingIsDerived = entry.nullable<bool>("ratingDerived").value_or(!rating),
      .derailersHit = derailers,
      .derailersProvenance = parseItemProvenance(text("derailersProvenance"), !derailers.empty()),
      .protectedTarget = boolOrItsText(entry["protectedTarget"]),
      .protectedTargetProvenance =
          parseItemProvenance(text("protectedTargetProvenance"), !entry["protectedTarget"].isNull()),
      .workClarity = entry.nullable<int>("workClarity"),
      .workClarityProvenance = parseItemProvenance(text("workClarityProvenance")),
      .decisionLatitude = entry.nullable<int>("decisionLatitude"),
      .decisionLatitudeProvenance = parseItemProvenance(text("decisionLatitudeProvenance")),
      .note = textFormOf(entry["message"]),
      .moodX = entry.nullable<int>("moodX"),
      .moodY = entry.nullable<int>("moodY"),
      .stressPerception = perception,
      .appraisalProvenance = parseItemProvenance(textFormOf(entry["appraisalProvenance"]), perception.has_value()),
  };
}

std::optional<CheckIn> readMoodEntry(const Json& entry) {
  const auto at = timeIfItParses(entry, "measured");
  const auto value = entry.nullable<double>("value");
  if (!at || !value) return std::nullopt;
  return CheckIn{.id = accountEntryId(entry.nullable<QString>("id"), *at),
                 .at = at->toLocal(),
                 .rating = nearestRating(*value / 2),
                 .note = "Synced mood entry"};
}

std::unordered_set<QString> idsOf(std::span<const CheckIn> checkIns) {
  std::unordered_set<QString> ids;
  for (const CheckIn& checkIn : checkIns) ids.insert(checkIn.id);
  return ids;
}

bool isBareCopy(const CheckIn& checkIn, const std::unordered_set<QString>& ids) {
  return checkIn.id.startsWith(kAccountIdPrefix) && ids.contains(checkIn.id.sliced(kAccountIdPrefix.size()));
}

}  // namespace

Result<std::optional<CheckIn>> parseSyncedCheckIn(const Json& entry) {
  return catchJsonError([&] { return readCheckIn(entry); });
}

Result<std::optional<CheckIn>> parseSyncedMoodEntry(const Json& entry) {
  return catchJsonError([&] { return readMoodEntry(entry); });
}

MoodHistoryPage parseMoodHistoryPage(const Json& body) {
  const bool hasFullCheckIns = body["checkins"].isArray();
  MoodHistoryPage page;
  for (const Json& entry : body[hasFullCheckIns ? "checkins" : "moodEntries"].items()) {
    auto read = hasFullCheckIns ? parseSyncedCheckIn(entry) : parseSyncedMoodEntry(entry);
    if (!read) {
      logLine("[mood-history] skipped an unreadable entry: {}", read.error().message);
    } else if (*read) {
      page.checkIns.push_back(std::move(**read));
    }
  }
  if (const QString cursor = body.get<QString>("nextCursor", {}); !cursor.isEmpty()) page.nextCursor = cursor;
  return page;
}

std::vector<CheckIn> checkInsNotHeld(std::span<const CheckIn> fetched, std::span<const CheckIn> held) {
  auto ids = idsOf(held);
  return filtered(fetched,
                  [&](const CheckIn& checkIn) { return !isBareCopy(checkIn, ids) && ids.insert(checkIn.id).second; });
}

std::vector<CheckIn> dropSyncedDuplicates(std::vector<CheckIn> checkIns) {
  const auto isFromAccount = [](const CheckIn& checkIn) { return checkIn.id.startsWith(kAccountIdPrefix); };
  if (std::ranges::none_of(checkIns, isFromAccount)) return checkIns;
  const auto ids = idsOf(checkIns);
  std::erase_if(checkIns, [&](const CheckIn& checkIn) { return isBareCopy(checkIn, ids); });
  return checkIns;
}

Json checkInUploadBody(const CheckIn& checkIn) {
  return JsonObject{
      {"clientGeneratedId", checkIn.id},
      {"at", checkIn.at.toUtc()},
      {"rating", checkIn.rating},
      {"ratingDerived", checkIn.ratingIsDerived},
      {"stressPerception", kStressPerceptions.id(checkIn.stressPerception)},
      {"appraisalProvenance", kItemProvenances.id(checkIn.appraisalProvenance)},
      {"derailers", kDerailers.ids(checkIn.derailersHit)},
      {"derailersProvenance", kItemProvenances.id(checkIn.derailersProvenance)},
      {"protectedTarget", checkIn.protectedTarget},
      {"protectedTargetProvenance", kItemProvenances.id(checkIn.protectedTargetProvenance)},
      {"workClarity", checkIn.workClarity},
      {"workClarityProvenance", kItemProvenances.id(checkIn.workClarityProvenance)},
      {"decisionLatitude", checkIn.decisionLatitude},
      {"decisionLatitudeProvenance", kItemProvenances.id(checkIn.decisionLatitudeProvenance)},
      {"moodX", checkIn.moodX},
      {"moodY", checkIn.moodY},
      {"message", checkIn.note},
  };
}

}  // namespace tavi
