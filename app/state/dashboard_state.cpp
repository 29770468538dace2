#include "app/state/dashboard_state.h"

#include "app/metrics/moves/day_ledger.h"
#include "app/model/committed_change.h"
#include "app/model/week_word.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/state/account_readings.h"
#include "app/state/check_in_state.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/notice_state.h"
#include "app/state/plan_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/telemetry_state.h"
#include "app/state/workload_state.h"
#include "app/store/work_record_repository.h"
#include "base/lists.h"

namespace tavi {
namespace {

std::size_t slotOf(DashboardRange range) { return static_cast<std::size_t>(range); }

// The days before the coming week over which a proposal's measure is read.
constexpr int kProposalDays = 14;
constexpr auto kProposalWindow = "the last two weeks";
// A check-in this low within the last day holds the week's proposal back.
constexpr int kLowRating = 2;
constexpr auto kReviewOpenedKey = "tavi_monday_review_opened_for_week";

// The work loop's record of each remedy tried, for the rules that keep one from being offered again.
std::vector<MoveTrialRecord> trialsOf(std::span<const WorkExperiment> experiments) {
  std::vector<MoveTrialRecord> trials;
  for (const WorkExperiment& experiment : experiments) {
    trials.push_back({.moveKey = experiment.remedySlug,
                      .date = experiment.createdAt,
                      .verdict = experiment.verdict,
                      .open = experiment.status == WorkExperimentStatus::offered ||
                              experiment.status == WorkExperimentStatus::active});
  }
  return trials;
}

int checkInsSince(std::span<const CheckIn> checkIns, DateTime since) {
  return int(std::ranges::count_if(checkIns, [&](const CheckIn& checkIn) { return checkIn.at >= since; }));
}

// The moves the user answered in this week, accepted or not.
std::set<QString> movesAnsweredInWeekOf(const JsonObject& responses, Date today) {
  std::set<QString> titles;
  for (const auto& [key, response] : responses) {
    const auto at = response.get<DateTime>("at");
    const auto title = response.get<QString>("title");
    if (at && title && at->localDate().weekStart() == today.weekStart()) titles.insert(*title);
  }
  return titles;
}

}  // namespace

DashboardState::DashboardState(const StateServices& services, const Sources& sources)
    : StateArea(services), from_(sources) {}

DashboardState::Revision DashboardState::revisionOfSources() const {
  return revision() + from_.profile.revision() + from_.checkIns.revision() + from_.notices.revision() +
         from_.plans.revision() + from_.days.revision() + from_.workload.inputsRevision() + from_.account.revision() +
         from_.telemetry.revision() + from_.history.revision();
}

const std::optional<DashboardModel>& DashboardState::dashboardModel(DashboardRange range) const {
  return models_[slotOf(range)].get(revisionOfSources(), today(), [&]() -> std::optional<DashboardModel> {
    const auto& startingModel = from_.profile.startingModel();
    if (!startingModel) return std::nullopt;
    const std::vector<AcceptedMove> moves = from_.plans.committedMoves();
    const DashboardInputs inputs{
        .checkIns = from_.checkIns.earliestFirst(),
        .notices = from_.notices.all(),
        .lastMove = moves.empty() ? std::nullopt : std::optional(moves.back()),
        .respondedMoveTitles = movesAnsweredInWeekOf(from_.plans.moveResponses(), today()),
        .windowHint = from_.readings.importWindowLine(),
        .protectionHint = from_.readings.importProtectionLine(),
        .toolDays = &from_.history.importedHistory().activeDays(),
    };
    return buildDashboardModel(*startingModel, inputs, range, today());
  });
}

std::vector<AskEvent> DashboardState::askEvents() const {
  std::vector<AskEvent> events;
  for (const Json& item : setting(AskEvent::kSettingsKey).items()) {
    try {
      if (auto event = AskEvent::fromJson(item)) events.push_back(std::move(*event));
    } catch (const JsonError&) {
      // One damaged entry costs only itself.
    }
  }
  return events;
}

std::vector<DayLedgerEntry> DashboardState::ledgerOf(Date first, Date last) const {
  return dayLedger(from_.history.importedHistory(),
                   {.buckets = from_.telemetry.demandBucketsByTime(), .events = from_.telemetry.toolEvents()}, first,
                   last);
}

std::optional<std::pair<QString, ExperimentProposal>> DashboardState::weekProposal() const {
  const auto& tried = from_.telemetry.workLoopHistory();
  const std::span<const CheckIn> checkIns = from_.checkIns.earliestFirst();
  if (!checkIns.empty() && checkIns.back().at >= now() - 24h && checkIns.back().rating <= kLowRating)
    return std::nullopt;
  const std::optional<std::vector<MoveTrialRecord>> trials = tried ? std::optional(trialsOf(*tried)) : std::nullopt;
  const std::vector<DayLedgerEntry> days = ledgerOf(today().plusDays(-kProposalDays), today().plusDays(-1));
  const MoveMetricReading reading = buildMoveMetric(workRemedyCatalogue(), now(), trials, days, kProposalWindow);
  if (!reading.best) return std::nullopt;
  return std::pair(fmt("proposal-{}-{}", nextMondayAfter(today()).key(), reading.best->move.slug), *reading.best);
}

std::optional<ExperimentCardModel> DashboardState::experimentAsk() const {
  const auto& model = dashboardModel(DashboardRange::week);
  const std::span<const CheckIn> checkIns = from_.checkIns.earliestFirst();
  ExperimentAskInputs inputs{.responses = from_.plans.moveResponses(),
                             .nextMove = model ? model->nextMove : std::nullopt,
                             .workExperiment = from_.telemetry.workExperiment()};
  const auto& suggestion = from_.account.careSuggestion();
  if (suggestion && suggestion->status != ClinicianSuggestionStatus::declined && !suggestion->title.isEmpty())
    inputs.clinicianSuggestion = suggestion;
  // The check-ins since the move or the suggestion was taken on: they are what scores it.
  std::optional<DateTime> accepted;
  if (inputs.nextMove) accepted = inputs.responses[inputs.nextMove->id].get<DateTime>("at");
  if (!accepted && inputs.clinicianSuggestion &&
      inputs.responses[clinicianResponseKey(suggestion->id)]["response"] == kMoveAccepted)
    accepted = inputs.responses[clinicianResponseKey(suggestion->id)].get<DateTime>("at");
  if (accepted) inputs.checkInsSinceAccepted = checkInsSince(checkIns, *accepted);
  inputs.moveReadout = moveReadoutDue(inputs.responses, checkIns, today(),
                                      [&](WorkTargetMetric metric, Date first, Date last) -> std::optional<double> {
                                        const auto value =
                                            moveMetricDays(metric, ledgerOf(first, last), kMoveRunWindow);
                                        return value ? std::optional(value->value) : std::nullopt;
                                      });
  if (auto proposal = weekProposal()) {
    inputs.proposalId = proposal->first;
    inputs.proposal = std::move(proposal->second);
    if (const auto aim = CommittedAim::fromSettings([this](const QString& key) { return setting(key); }))
      inputs.committedChangeLine = describeCommittedChange(aim->kind);
  }
  return chooseExperimentAsk(inputs, now());
}

DashboardAskInputs DashboardState::askInputs() const {
  const auto& synthesis = from_.readings.weeklySynthesis();
  const std::vector<BothRecordsRow>& lastWeek = from_.workload.lastWeekBothRecords().rows;
  const bool reviewOpen = !lastWeek.empty() && !from_.workload.lastWeekPairingNote();
  return {
      .experiment = experimentAsk(),
      .intentionDue = from_.days.morningIntentionDue(),
      .declaredAndRecorded = reviewOpen ? std::optional(lastWeek.front().said) : std::nullopt,
      .synthesisHeadline = synthesis && synthesis->hasEnoughSignal() && !synthesisSetAside()
                               ? std::optional(synthesis->headline)
                               : std::nullopt,
      .askEvents = askEvents(),
      .protectedHours = from_.profile.protectedHours(),
  };
}

const std::vector<DashboardAsk>& DashboardState::asks(DashboardRange range) const {
  // The protected window opens and closes on the minute.
  const std::int64_t minute = inMinutes(now() - DateTime());
  return asks_[slotOf(range)].get(revisionOfSources(), minute,
                                  [&] { return buildDashboardAsk(askInputs(), now(), range); });
}

std::set<DashboardRange> DashboardState::rangesWithLabourAsks() const {
  return tavi::rangesWithLabourAsks(askInputs(), now());
}

Result<> DashboardState::dismissAsk(const DashboardAsk& ask) {
  AskEvent event{.kind = ask.kind,
                 .at = now(),
                 .targetId = ask.targetId,
                 .title = ask.title,
                 .checkInCount = int(from_.checkIns.earliestFirst().size())};
  if (ask.kind == DashboardAskKind::synthesis) {
    const Notice* newest = newestSynthesisNotice();
    if (!newest) return {};
    event.targetId = newest->id;
    event.title = newest->title;
    TAVI_TRY(changeSetting(NoticeState::kSynthesisSetAsideKey, newest->id));
  }
  JsonArray dismissals = setting(AskEvent::kSettingsKey).items();
  dismissals.push_back(event);
  return changeSetting(AskEvent::kSettingsKey, std::move(dismissals));
}

const Notice* DashboardState::newestSynthesisNotice() const {
  return firstWhere(from_.notices.noticesByTime(),
                    [](const Notice& notice) { return notice.kind == NoticeKind::synthesis; });
}

bool DashboardState::synthesisSetAside() const {
  const Notice* newest = newestSynthesisNotice();
  return newest && setting(NoticeState::kSynthesisSetAsideKey).as<QString>() == newest->id;
}

bool DashboardState::mondayReviewUnopened() const { return !settingIsDay(kReviewOpenedKey, today().weekStart()); }

Result<> DashboardState::markMondayReviewOpened() {
  if (!mondayReviewUnopened()) return {};
  return changeSetting(kReviewOpenedKey, today().weekStart().midnight());
}

void DashboardState::requestMondayReview() {
  mondayReviewRequested_ = true;
  notifyListeners();
}

bool DashboardState::takeMondayReviewRequest() { return std::exchange(mondayReviewRequested_, false); }

}  // namespace tavi
