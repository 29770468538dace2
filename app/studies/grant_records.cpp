#include "app/studies/grant_records.h"

#include "app/account/usage/usage_analytics.h"

namespace tavi {
namespace {

constexpr char kSyncKey[] = "consent_cloud_sync_grant";
constexpr char kCoachKey[] = "consent_cloud_coach_grant";
constexpr char kJournalKey[] = "consent_reflections_scope";
constexpr char kBenchmarkInviteKey[] = "benchmark_invite_accepted_at";

enum class Direction { grant, withdraw };

Direction directionOf(bool allowed) { return allowed ? Direction::grant : Direction::withdraw; }

Result<> store(ModelStoreFile& settings, Direction direction, std::initializer_list<JsonObject::Member> changes) {
  const JsonObject before = settings.values();
  if (settings.setValues(changes)) return {};
  if (direction == Direction::withdraw) return withdrawalStored(false);
  for (const auto& change : changes) settings.setValue(change.key, before[change.key]);
  return grantStored(false);
}

JsonObject grantedAt(DateTime now) { return {{"grantedAtUtc", now.toUtc()}}; }

QString countsBasisKey(CountsRow row) { return "counts_basis_" + kCountsRows.id(row); }

}  // namespace

Result<> grantStored(bool written) {
  if (written) return {};
  return Error{"The settings file could not be written."};
}

Result<> withdrawalStored(bool written) {
  if (written) return {};
  return Error{"The settings file could not be written, so this change lasts only until Tavi quits."};
}

std::optional<JsonObject> readCloudSyncGrant(const ModelStoreFile& settings) {
  if (auto grant = settings.valueOf(kSyncKey).as<JsonObject>()) return grant;
  const auto coach = readCoachGrant(settings);
  if (!coach) return std::nullopt;
  const Json& at = (*coach)["grantedAtUtc"];
  return JsonObject{{"grantedAtUtc", at.isNull() ? Json() : at}, {"migratedFrom", "coach"}};
}

Result<> writeCloudSyncGrant(ModelStoreFile& settings, DateTime now) {
  return store(settings, Direction::grant, {{kSyncKey, grantedAt(now)}});
}

Result<> removeCloudSyncGrant(ModelStoreFile& settings) {
  return withdrawalStored(
      settings.setValues({{kSyncKey, Json::absent()}, {kCoachKey, Json::absent()}, {kJournalKey, Json::absent()}}));
}

std::optional<JsonObject> readCoachGrant(const ModelStoreFile& settings) {
  return settings.valueOf(kCoachKey).as<JsonObject>();
}

Result<> writeCoachGrant(ModelStoreFile& settings, bool includesJournal, DateTime now) {
  const Json sync = readCloudSyncGrant(settings) ? settings.valueOf(kSyncKey) : Json(grantedAt(now));
  const JsonObject coach = grantedAt(now).set("scopes", coachContextScopes(includesJournal));
  const Direction direction = directionOf(includesJournal || !readCoachGrant(settings));
  return store(settings, direction, {{kJournalKey, includesJournal}, {kSyncKey, sync}, {kCoachKey, coach}});
}

Result<> removeCoachGrant(ModelStoreFile& settings) {
  return withdrawalStored(settings.setValues({{kCoachKey, Json::absent()}, {kJournalKey, Json::absent()}}));
}

QStringList coachContextScopes(bool includesJournal) {
  QStringList scopes{"signals:read", "timeline:read"};
  if (includesJournal) scopes.append("reflections:read");
  return scopes;
}

bool readJournalInCoachScope(const ModelStoreFile& settings) { return settings.valueOf(kJournalKey).isTrue(); }

Result<> writeJournalInCoachScope(ModelStoreFile& settings, bool included) {
  return store(settings, directionOf(included), {{kJournalKey, included}});
}

bool hasAnalyticsChoice(const ModelStoreFile& settings) { return settings.valueOf(kAnalyticsConsentKey).isBool(); }

Result<> saveAnalyticsConsent(ModelStoreFile& settings, bool allowed) {
  const QString basis = kConsentBases.id(ConsentBasis::expressed);
  return store(settings, directionOf(allowed),
               {{kAnalyticsConsentKey, allowed}, {countsBasisKey(CountsRow::usage), basis}});
}

std::optional<ConsentBasis> readCountsBasis(const ModelStoreFile& settings, CountsRow row) {
  return kConsentBases.fromId(settings.valueOf(countsBasisKey(row)).as<QString>());
}

Result<> saveCountsBasis(ModelStoreFile& settings, CountsRow row, ConsentBasis basis) {
  return store(settings, directionOf(basis == ConsentBasis::presumed),
               {{countsBasisKey(row), kConsentBases.id(basis)}});
}

std::optional<DateTime> readBenchmarkInviteAcceptedAt(const ModelStoreFile& settings) {
  return settings.valueOf(kBenchmarkInviteKey).as<DateTime>();
}

Result<> writeBenchmarkInviteAcceptedAt(ModelStoreFile& settings, std::optional<DateTime> at) {
  return store(settings, directionOf(at.has_value()), {{kBenchmarkInviteKey, omitIfNull(at)}});
}

}  // namespace tavi
