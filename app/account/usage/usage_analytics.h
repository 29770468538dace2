#pragma once

#include <memory>
#include <optional>

#include "app/account/account_config.h"
#include "app/account/usage/telemetry_event.h"
#include "app/model/telemetry_vocabulary.h"

namespace tavi {

class Clock;
class ModelStoreFile;
class UsageOutbox;

inline constexpr char kAnalyticsConsentKey[] = "consent_analytics";

// True only for an explicit yes.
bool readAnalyticsConsent(const ModelStoreFile& settings);

// The stored value, or else this build's default, which is then stored.
ArrivalJourney resolveArrivalJourney(ModelStoreFile& settings);
DistributionCohort resolveDistributionCohort(ModelStoreFile& settings);

// Reports how the app is used, while the user allows it and the service's address and key are set. Otherwise every
// call does nothing: events are lost, not queued. Starts from the stored consent, and never fails to its caller.
class UsageAnalytics {
 public:
  UsageAnalytics(const AccountConfig& config, ModelStoreFile& settings, Clock& clock);
  ~UsageAnalytics();

  // Does not store the answer. A no also drops what has not been sent yet.
  void applyUsageConsent(bool allowed);
  bool isEnabled() const { return outbox_ != nullptr; }
  // Whether this copy has the service's address and key, without which nothing is ever sent.
  bool hasService() const;

  // Properties that the event does not declare are dropped.
  void track(TelemetryEvent event, const JsonObject& properties = {});
  // Ties this installation's events to the account's user.
  void identify(const QString& userId);
  std::optional<QString> distinctId() const;

  ArrivalJourney arrivalJourney() const { return journey_; }
  DistributionCohort distributionCohort() const { return cohort_; }

 private:
  void enqueue(const QString& name, const JsonObject& properties);
  std::optional<QString> storedId(const char* key) const;

  QString serviceUrl_;
  QString projectKey_;
  ModelStoreFile& settings_;
  Clock& clock_;
  ArrivalJourney journey_;
  DistributionCohort cohort_;
  std::unique_ptr<UsageOutbox> outbox_;
};

}  // namespace tavi
