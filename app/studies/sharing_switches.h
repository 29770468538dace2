#pragma once

#include <set>

#include "app/model/consent.h"
#include "app/model/history_store.h"
#include "base/clock.h"
#include "base/result.h"

namespace tavi {

class ModelStoreFile;
class ResearchParticipation;
class UsageAnalytics;

// The history stores that this machine imports, against those that the account's consent lets it send.
struct HistoryCoverage {
  StoreIds importSources;
  std::optional<StoreIds> consentSources;  // Nothing before the account has been asked.

  bool coversAny() const { return consentSources && !consentSources->empty(); }
  // Empty before the account has been asked.
  StoreIds uncoveredSources() const;
  bool historySendIsOn() const { return coversAny() && uncoveredSources().empty(); }
  // Whether the history row counts: it is fully sent, or there is something to send.
  bool studyConsentActive() const { return historySendIsOn() || !importSources.empty(); }
};

// The two-letter region of the system's locale; empty when it names none.
QString systemRegion();

// Whether each sharing switch is on, and the operations that turn them. Whoever sends asks here first and listens for
// changes, so as to stop at once. An operation answers an error when its record could not be stored.
class SharingSwitches : public ChangeNotifier {
 public:
  SharingSwitches(ModelStoreFile& settings, UsageAnalytics& usage, ResearchParticipation& research, Clock& clock,
                  QString region = systemRegion());

  bool cloudSyncGranted() const;
  bool cloudCoachGranted() const;
  bool reflectionsShared() const;
  QStringList coachContextScopes() const;

  // Whether a counts row may start on here without an answer.
  bool presumedCountsBasisAllowed() const;
  bool historyCountsPresumed() const;
  bool presumedUsageCountsOn(const HistoryCoverage& history) const;
  bool historyRowOn(const HistoryCoverage& history) const;
  // How the row shows. Events are sent only after an explicit yes.
  bool usageSwitchOn() const;
  std::set<ConsentSwitch> activeConsentSwitches(const HistoryCoverage& history) const;

  Result<> grantCloudSync();
  // Takes the coach and the journal with it at once, and then leaves the benchmark.
  Future<Result<>> turnOffCloudSync() { return operations_.share(withdrawFromSync()); }
  // Grants sync too. The journal is a later choice.
  Result<> grantCloudCoach();
  Result<> revokeCloudCoachGrant();
  Result<> setJournalInCoachContext(bool included);
  Result<> expressUsageConsent(bool allowed);
  // Turns the presumed history row off. Sends and deletes nothing.
  Result<> expressHistoryCounts();
  // Records the yes to the benchmark's invitation, or takes it back. Sends nothing and joins nothing.
  Result<> benchmarkOffer(bool accepted);
  bool benchmarkOfferAccepted() const;
  // Notes when the benchmark was first offered; later calls keep that time.
  Result<> benchmarkInvite();

  // Notifies after a grant that calls for a sync pass.
  const ChangeNotifier& syncWanted() const { return syncWanted_; }

 private:
  Task<Result<>> withdrawFromSync();
  Result<> notifying(Result<> stored);
  Result<> notifyingAndSyncing(Result<> stored);

  ModelStoreFile& settings_;
  UsageAnalytics& usage_;
  ResearchParticipation& research_;
  Clock& clock_;
  QString region_;
  ChangeNotifier syncWanted_;
  Subscription researchChanges_;
  TaskScope operations_;
};

}  // namespace tavi
