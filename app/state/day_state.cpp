#include "app/state/day_state.h"

#include "app/account/account_services.h"
#include "app/readings/patterns/asks/dashboard_ask.h"
#include "app/state/check_in_state.h"
#include "app/state/history_state.h"
#include "app/state/telemetry_state.h"
#include "app/store/work_record_repository.h"

namespace tavi {
namespace {

constexpr char kIntentionSkippedKey[] = "tavi_session_intention_skipped_for";
constexpr char kRitualSkippedKey[] = "tavi_shutdown_ritual_skipped_for";
constexpr char kSelfReportSkippedKey[] = "tavi_work_self_report_skipped_for";
constexpr Duration kQuietBeforeClosing = 45min;

}  // namespace

DayState::DayState(const StateServices& services, const CheckInState& checkIns, const HistoryState& history,
                   const TelemetryState& telemetry)
    : StateArea(services), checkIns_(checkIns), history_(history), telemetry_(telemetry) {}

void DayState::load() {
  intentions_ = orLogged(repository().read(kinds::kSessionIntentions), "Intentions");
  rituals_ = orLogged(repository().read(kinds::kShutdownRituals), "Shutdown rituals");
  selfReports_ = orLogged(repository().read(kinds::kWorkSelfReports), "Work self-reports");
  landings_ = orLogged(repository().read(kinds::kDayLandings), "Day landings");
  notifyListeners();
}

bool DayState::morningIntentionDue() const {
  return !todaysIntention() && !settingIsDay(kIntentionSkippedKey, today());
}

Result<> DayState::saveMorningIntention(const QString& goal, const std::optional<QString>& roomFor) {
  if (isBlank(goal)) return Error{"An intention needs a few words."};
  TAVI_TRY(repository().write(kinds::kSessionIntentions, {today(), trim(goal), now(), nonBlank(roomFor)}));
  load();
  return {};
}

Result<> DayState::skipMorningIntentionToday() {
  TAVI_TRY(changeSetting(kIntentionSkippedKey, today().midnight()));
  JsonArray dismissals = setting(AskEvent::kSettingsKey).items();
  dismissals.push_back(AskEvent{
      .kind = DashboardAskKind::intention, .at = now(), .checkInCount = int(checkIns_.earliestFirst().size())});
  settingsFile().setValue(AskEvent::kSettingsKey, std::move(dismissals));
  return {};
}

bool DayState::closeTheDayDue() const {
  const auto lastWork = lastWorkToday();
  return lastWork && now() - *lastWork >= kQuietBeforeClosing && !isDayClosed(today());
}

Result<> DayState::closeTheDay(const QString& carry, const std::optional<LandingAnswer>& landing) {
  TAVI_TRY(repository().store().runInTransaction([&]() -> Result<> {
    TAVI_TRY(repository().write(kinds::kShutdownRituals, {today(), trim(carry), now()}));
    if (!landing) return {};
    return repository().write(
        kinds::kDayLandings,
        DayLanding{today(), landing->answer, now(), landing->changedTo, landing->causes}.normalized());
  }));
  load();
  return {};
}

Result<> DayState::skipCloseTheDayToday() { return changeSetting(kRitualSkippedKey, today().midnight()); }

bool DayState::isDayClosed(Date day) const { return shutdownRitualFor(day) || settingIsDay(kRitualSkippedKey, day); }

bool DayState::workSelfReportDue() const {
  return !recordForDay(selfReports_, today()) && !todayBoundaryCounts().empty() &&
         !settingIsDay(kSelfReportSkippedKey, today());
}

Result<> DayState::saveWorkSelfReport(int confidence, int clarity) {
  const WorkSelfReport report{today(), std::clamp(confidence, 1, 5), std::clamp(clarity, 1, 5), now()};
  TAVI_TRY(repository().write(kinds::kWorkSelfReports, report));
  if (isSyncing()) {
    uploads_.start([this, report]() -> Task<> {
      const auto sent = co_await account().workSelfReport.postWorkSelfReport(report);
      if (!sent) logLine("[day] work self-report not sent: {}", describeErrorKind(sent.error()));
    });
  }
  load();
  return {};
}

Result<> DayState::skipWorkSelfReportToday() { return changeSetting(kSelfReportSkippedKey, today().midnight()); }

BoundaryCounts DayState::todayBoundaryCounts() const { return boundaryCountsOn(telemetry_.toolEvents(), today()); }

std::optional<WorkLoadType> DayState::todaysWorkLoadType() const {
  static const DemandReading none;
  const auto& reading = telemetry_.lastDemandReading();
  return workLoadTypeOn(today(), reading ? *reading : none, selfReports_, intentions_);
}

std::optional<DayStanding> DayState::interferenceGate() const {
  if (const ShutdownRitual* ritual = todaysShutdownRitual()) {
    return DayStanding{"Today is closed", nonBlank(ritual->tomorrowsStartingPoint)};
  }
  if (const SessionIntention* intention = todaysIntention())
    return DayStanding{"Today is open", intention->declaredGoal};
  return std::nullopt;
}

// Of the imported sessions and the checkpoints that the account knows, both of which are earliest first.
std::optional<DateTime> DayState::lastWorkToday() const {
  const auto lastToday = [day = today()](const auto& records, auto at) -> std::optional<DateTime> {
    const auto after = std::ranges::lower_bound(records, day.plusDays(1).midnight(), {}, at);
    if (after == records.begin() || std::invoke(at, after[-1]) < day.midnight()) return std::nullopt;
    return std::invoke(at, after[-1]);
  };
  return std::max(lastToday(history_.importedHistory().sessions(), &HistoricalSession::at),
                  lastToday(telemetry_.toolEvents(), &DemandEvent::at));
}

}  // namespace tavi
