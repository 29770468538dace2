#pragma once

#include <array>

#include "app/readings/patterns/asks/dashboard_ask.h"
#include "app/readings/patterns/dashboard/dashboard_model.h"
#include "app/state/state_area.h"
#include "base/memo.h"

namespace tavi {

class AccountReadings;
class CheckInState;
class DayState;
class HistoryState;
class NoticeState;
class PlanState;
class ProfileState;
class Readings;
class TelemetryState;
class WorkloadState;

// What the dashboard reads beyond the other areas: its model for each range and the asks of its card stack. Both are
// remembered for the revisions and the day, so switching ranges back and forth costs nothing.
class DashboardState final : public StateArea {
 public:
  struct Sources {
    const ProfileState& profile;
    const CheckInState& checkIns;
    const NoticeState& notices;
    const PlanState& plans;
    const DayState& days;
    const Readings& readings;
    const WorkloadState& workload;
    const AccountReadings& account;
    const TelemetryState& telemetry;
    const HistoryState& history;
  };

  DashboardState(const StateServices& services, const Sources& sources);

  // Nothing before the starting model exists.
  const std::optional<DashboardModel>& dashboardModel(DashboardRange range) const;

  // In display order.
  const std::vector<DashboardAsk>& asks(DashboardRange range) const;
  // The ranges whose asks want something of the user.
  std::set<DashboardRange> rangesWithLabourAsks() const;

  // Sets the ask aside, as `tavi_ask_dismissals` records. The week's synthesis is set aside by its newest notice, which
  // stays in Noticed, until a newer one comes.
  Result<> dismissAsk(const DashboardAsk& ask);

  // Whether last week's review is still to be opened this week, and the note that it was.
  bool mondayReviewUnopened() const;
  Result<> markMondayReviewOpened();
  // A request, from outside the Dashboard, to open last week's review; the Dashboard takes it as it builds its stack.
  void requestMondayReview();
  bool takeMondayReviewRequest();

  // The one experiment to talk about: a clinician's suggestion, the work loop's, the week's proposal or next move.
  std::optional<ExperimentCardModel> experimentAsk() const;
  // Changes with everything that the models and the asks read.
  std::uint64_t inputsRevision() const { return revisionOfSources(); }

 private:
  using Revision = std::uint64_t;

  Revision revisionOfSources() const;
  DashboardAskInputs askInputs() const;
  // The record's days from `first` to `last`, as the moves' measures read them.
  std::vector<DayLedgerEntry> ledgerOf(Date first, Date last) const;
  // The remedy that the record proposes for the coming week, and what it is answered under.
  std::optional<std::pair<QString, ExperimentProposal>> weekProposal() const;
  std::vector<AskEvent> askEvents() const;
  const Notice* newestSynthesisNotice() const;
  // Until a newer synthesis comes.
  bool synthesisSetAside() const;

  Sources from_;
  bool mondayReviewRequested_ = false;
  mutable std::array<Memo<std::optional<DashboardModel>, Revision, Date>, kDashboardRanges.size()> models_;
  mutable std::array<Memo<std::vector<DashboardAsk>, Revision, std::int64_t>, kDashboardRanges.size()> asks_;
};

}  // namespace tavi
