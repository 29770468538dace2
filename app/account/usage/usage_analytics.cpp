#include "app/account/usage/usage_analytics.h"

#include "app/account/usage/usage_outbox.h"
#include "app/store/model_store_file.h"
#include "base/crypto.h"
#include "base/service_settings.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kAnonymousIdKey[] = "analytics_anonymous_id";
constexpr char kIdentifiedIdKey[] = "analytics_identified_id";

template <class Table, class Enum>
Enum storedOrBuiltIn(ModelStoreFile& settings, const char* key, ServiceSetting builtIn, const Table& table,
                     Enum unset) {
  const QString stored = settings.valueOf(key).as<QString>().value_or(QString());
  if (!stored.isEmpty()) return table.fromId(trim(stored)).value_or(unset);

  const Enum value = table.fromId(serviceSetting(builtIn)).value_or(unset);
  if (value != unset && settings.valueOf(key).isNull()) settings.setValue(key, table.id(value));
  return value;
}

}  // namespace

bool readAnalyticsConsent(const ModelStoreFile& settings) { return settings.valueOf(kAnalyticsConsentKey).isTrue(); }

ArrivalJourney resolveArrivalJourney(ModelStoreFile& settings) {
  return storedOrBuiltIn(settings, "arrival_journey", ServiceSetting::arrivalJourney, kArrivalJourneys,
                         ArrivalJourney::unknown);
}

DistributionCohort resolveDistributionCohort(ModelStoreFile& settings) {
  return storedOrBuiltIn(settings, "distribution_cohort", ServiceSetting::distributionCohort, kDistributionCohorts,
                         DistributionCohort::none);
}

UsageAnalytics::UsageAnalytics(const AccountConfig& config, ModelStoreFile& settings, Clock& clock)
    : serviceUrl_(config.analyticsUrl),
      projectKey_(config.analyticsKey),
      settings_(settings),
      clock_(clock),
      journey_(resolveArrivalJourney(settings)),
      cohort_(resolveDistributionCohort(settings)) {
  applyUsageConsent(readAnalyticsConsent(settings));
}

UsageAnalytics::~UsageAnalytics() = default;

bool UsageAnalytics::hasService() const { return !serviceUrl_.isEmpty() && !isBlank(projectKey_); }

void UsageAnalytics::applyUsageConsent(bool allowed) {
  if (!allowed || !hasService()) {
    outbox_.reset();
  } else if (!outbox_) {
    if (!storedId(kAnonymousIdKey)) settings_.setValue(kAnonymousIdKey, newUuid());
    outbox_ = std::make_unique<UsageOutbox>(serviceUrl_, projectKey_, clock_);
  }
}

void UsageAnalytics::track(TelemetryEvent event, const JsonObject& properties) {
  if (isEnabled()) enqueue(telemetryEventName(event), declaredProperties(event, properties));
}

void UsageAnalytics::identify(const QString& userId) {
  if (!isEnabled() || storedId(kIdentifiedIdKey) == userId) return;
  // The anonymous events belong to the first user alone; the service must not merge a second one into them.
  const auto anonymousId = storedId(kIdentifiedIdKey) ? std::nullopt : storedId(kAnonymousIdKey);
  settings_.setValue(kIdentifiedIdKey, userId);
  enqueue("$identify", {{"$anon_distinct_id", omitIfNull(anonymousId)}});
}

std::optional<QString> UsageAnalytics::distinctId() const {
  if (!isEnabled()) return std::nullopt;
  return storedId(storedId(kIdentifiedIdKey) ? kIdentifiedIdKey : kAnonymousIdKey);
}

void UsageAnalytics::enqueue(const QString& name, const JsonObject& properties) {
  JsonObject all{{"app_environment", "Prod"},
                 {"platform", "macos"},
                 {"arrival_journey", kArrivalJourneys.id(journey_)},
                 {"distribution_cohort", kDistributionCohorts.id(cohort_)},
                 {"$process_person_profile", storedId(kIdentifiedIdKey).has_value()}};
  outbox_->add(JsonObject{{"event", name},
                          {"distinct_id", distinctId()},
                          {"uuid", newUuid()},
                          {"timestamp", clock_.now().toUtc()},
                          {"properties", all.merge(properties)}});
}

std::optional<QString> UsageAnalytics::storedId(const char* key) const {
  return nonBlank(settings_.valueOf(key).as<QString>());
}

}  // namespace tavi
