#include "app/studies/sharing_switches.h"

#include <QLocale>

#include "app/account/usage/usage_analytics.h"
#include "app/studies/grant_records.h"
#include "app/studies/research_participation.h"
#include "base/lists.h"

namespace tavi {
namespace {

// The European Economic Area, the United Kingdom and Switzerland.
constexpr const char* kRegionsThatRequireAnAnswer[] = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH",
};

}  // namespace

StoreIds HistoryCoverage::uncoveredSources() const {
  StoreIds uncovered;
  if (consentSources)
    std::ranges::set_difference(importSources, *consentSources, std::inserter(uncovered, uncovered.end()));
  return uncovered;
}

QString systemRegion() { return QLocale::system().name().section('_', 1, 1); }

SharingSwitches::SharingSwitches(ModelStoreFile& settings, UsageAnalytics& usage, ResearchParticipation& research,
                                 Clock& clock, QString region)
    : settings_(settings),
      usage_(usage),
      research_(research),
      clock_(clock),
      region_(std::move(region)),
      researchChanges_(research.listen([this] { notifyListeners(); })) {}

bool SharingSwitches::cloudSyncGranted() const { return readCloudSyncGrant(settings_).has_value(); }

bool SharingSwitches::cloudCoachGranted() const { return cloudSyncGranted() && readCoachGrant(settings_); }

bool SharingSwitches::reflectionsShared() const { return cloudCoachGranted() && readJournalInCoachScope(settings_); }

QStringList SharingSwitches::coachContextScopes() const { return tavi::coachContextScopes(reflectionsShared()); }

bool SharingSwitches::presumedCountsBasisAllowed() const {
  return settings_.valueOf("counts_notice_at").isNull() && region_.size() == 2 &&
         !containsValue(kRegionsThatRequireAnAnswer, region_);
}

bool SharingSwitches::historyCountsPresumed() const {
  return readCountsBasis(settings_, CountsRow::history) == ConsentBasis::presumed;
}

bool SharingSwitches::presumedUsageCountsOn(const HistoryCoverage& history) const {
  return presumedCountsBasisAllowed() && historyCountsPresumed() && !history.coversAny() &&
         !history.importSources.empty();
}

bool SharingSwitches::historyRowOn(const HistoryCoverage& history) const {
  return history.historySendIsOn() || presumedUsageCountsOn(history);
}

bool SharingSwitches::usageSwitchOn() const {
  return hasAnalyticsChoice(settings_) ? readAnalyticsConsent(settings_) : presumedCountsBasisAllowed();
}

std::set<ConsentSwitch> SharingSwitches::activeConsentSwitches(const HistoryCoverage& history) const {
  std::set<ConsentSwitch> active;
  if (cloudSyncGranted()) active.insert(ConsentSwitch::sync);
  if (cloudCoachGranted()) active.insert(ConsentSwitch::coach);
  if (reflectionsShared()) active.insert(ConsentSwitch::journal);
  if (history.coversAny() || presumedUsageCountsOn(history)) active.insert(ConsentSwitch::history);
  if (usageSwitchOn()) active.insert(ConsentSwitch::usage);
  if (research_.researchStatus() == ResearchStanding::on) active.insert(ConsentSwitch::benchmark);
  return active;
}

Result<> SharingSwitches::grantCloudSync() { return notifyingAndSyncing(writeCloudSyncGrant(settings_, clock_.now())); }

Task<Result<>> SharingSwitches::withdrawFromSync() {
  const Result<> stored = notifying(removeCloudSyncGrant(settings_));
  // A lease from an earlier run or another machine has to be read before it can be given back.
  if (research_.researchStatus() != ResearchStanding::on) co_await research_.loadResearchLeases();
  // Leaving is refused while the leases are being read or changed, and only their outcome tells whether it is due.
  while (research_.researchBusy() != ResearchBusy::none) {
    const Promise<> changed;
    const Subscription listening = research_.listen([changed] { changed.resolve(); });
    co_await changed.future();
  }
  if (research_.researchStatus() == ResearchStanding::on) co_await research_.setResearchParticipation(false);
  co_return stored;
}

Result<> SharingSwitches::grantCloudCoach() {
  return notifyingAndSyncing(writeCoachGrant(settings_, false, clock_.now()));
}

Result<> SharingSwitches::revokeCloudCoachGrant() { return notifying(removeCoachGrant(settings_)); }

Result<> SharingSwitches::setJournalInCoachContext(bool included) {
  return notifying(cloudCoachGranted() ? writeCoachGrant(settings_, included, clock_.now())
                                       : writeJournalInCoachScope(settings_, included));
}

Result<> SharingSwitches::expressUsageConsent(bool allowed) {
  const Result<> stored = saveAnalyticsConsent(settings_, allowed);
  usage_.applyUsageConsent(readAnalyticsConsent(settings_));
  return notifying(stored);
}

Result<> SharingSwitches::expressHistoryCounts() {
  if (!historyCountsPresumed()) return {};
  return notifying(saveCountsBasis(settings_, CountsRow::history, ConsentBasis::expressed));
}

Result<> SharingSwitches::benchmarkOffer(bool accepted) {
  if (benchmarkOfferAccepted() == accepted) return {};
  return notifying(writeBenchmarkInviteAcceptedAt(settings_, accepted ? std::optional(clock_.now()) : std::nullopt));
}

bool SharingSwitches::benchmarkOfferAccepted() const { return readBenchmarkInviteAcceptedAt(settings_).has_value(); }

Result<> SharingSwitches::benchmarkInvite() {
  constexpr char kOfferSeenAt[] = "benchmark_offer_seen_at";
  if (!settings_.valueOf(kOfferSeenAt).isNull()) return {};
  return notifying(grantStored(settings_.setValue(kOfferSeenAt, clock_.now().toIso())));
}

Result<> SharingSwitches::notifying(Result<> stored) {
  notifyListeners();
  return stored;
}

Result<> SharingSwitches::notifyingAndSyncing(Result<> stored) {
  notifyListeners();
  if (stored) syncWanted_.notifyListeners();
  return stored;
}

}  // namespace tavi
