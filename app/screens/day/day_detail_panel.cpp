#include "app/screens/day/day_detail_panel.h"

#include <set>

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/day/bodies/day_bodies.h"
#include "app/state/history_state.h"
#include "app/state/state_areas.h"
#include "app/store/work_record_repository.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr double kSummaryHeight = 184;

bool showsFacts(TimelineViewMode mode) {
  return mode == TimelineViewMode::summary || mode == TimelineViewMode::detail || mode == TimelineViewMode::activity;
}

// What does not fit is cut off, since the Timeline places its rows without measuring them.
Widget cutToHeight(Widget body, double limit) {
  return Stack{.clip = true, .children = {body | Positioned{.left = 0, .top = 0, .right = 0}}} | height(limit);
}

Widget loadingBody(Date day, const Theme& theme) {
  const auto bar = [&](double length) {
    return Box{.width = length, .height = 12, .color = theme.inkSecondary.withAlpha(0.18), .radius = theme.radius.chip};
  };
  return Column{.gap = 10}({
             metaLabelText(theme, formatWeekdayDayMonth(day)),
             Column{.gap = 10}({bar(420), bar(300), bar(220)}) | ReadingIndicator{},
         }) |
         key("day-row-skeleton");
}

Future<std::optional<QString>> chooseRepository(Context& context, const std::set<QString>& repositories) {
  const Theme& theme = Theme::of(context);
  return showDialog<QString>(context, [&](auto choose) {
    const auto option = [&](const QString& name) {
      return Row{.gap = 10}({
                 Glyph{Icon::folder, 16, theme.inkSecondary},
                 oneLine(name, {.color = theme.ink}) | expanded(),
             }) |
             Box{.radius = theme.radius.control,
                 .border = Border{theme.inkSecondary.withAlpha(0.25)},
                 .padding = {12, 10}} |
             Pressable{.onPressed = [=] { choose(name); }, .radius = theme.radius.control};
    };
    return Dialog{.title = "Which repository was this about?",
                  .child = Column{.gap = 8, .cross = Cross::stretch, .children = each(repositories, option)}};
  });
}

class DayDetailPanelState final : public State<DayDetailPanel> {
  // What the facts and the match were asked for. A rebuild that changes none of it starts nothing.
  struct Request {
    Date day;
    TimelineViewMode mode;
    std::shared_ptr<const ImportedHistory> history;
    std::optional<QString> firstThing;

    bool operator==(const Request&) const = default;
  };

  HistoryState& history() const { return TaviControllerScope::read(context()).history(); }

  void init() override {
    listen(history(), [this] { refresh(); });
    refresh();
  }

  void didUpdate(const DayDetailPanel&) override { refresh(); }

  void refresh() {
    const DayDetailPanel& panel = widget();
    Request request{panel.day, panel.viewMode, history().shared()};
    if (panel.dayDetail) request.firstThing = panel.dayDetail->firstThing;
    if (request == asked_) return;
    if (asked_ && asked_->day != request.day) facts_.reset();
    if (!facts_ || asked_->firstThing != request.firstThing) set(match_, FirstThingMatch{});
    asked_ = std::move(request);
    loading_.cancelAll();
    if (showsFacts(panel.viewMode)) loading_.start(reloadDay(panel.day));
  }

  Task<> reloadDay(Date day) {
    set(facts_, co_await history().dayFactsBuilder().factsForDay(day));
    const std::optional<DayDetail> detail = widget().dayDetail;
    if (!detail || widget().viewMode != TimelineViewMode::detail) co_return;
    auto association = co_await history().dayFactsBuilder().associateLine(day, detail->firstThing, detail->declaredAt);
    set(match_, FirstThingMatch{.isWorkedOut = true, .association = std::move(association)});
  }

  std::set<QString> repositories() const {
    std::set<QString> names;
    for (const DayFactsSession& session : facts_->sessions) {
      if (session.repository) names.insert(*session.repository);
    }
    return names;
  }

  Task<> editMatch() {
    const Date day = widget().day;
    const auto repository = co_await chooseRepository(context(), repositories());
    if (!repository || day != widget().day) co_return;
    const DayAssociation chosen{*repository, firstSessionBranch(*facts_, *repository), LineAssociationSource::edited};
    const Result<> stored = TaviControllerScope::read(context()).repository().writeDayAssociation(day, chosen);
    reportIfFailed(context(), stored);
    if (stored) set(match_.association, chosen);
  }

  Widget build(Context& context) override {
    const DayDetailPanel& panel = widget();
    const double limit = dayDetailHeight(panel.viewMode, bool(panel.agentSessionRow), panel.tokenSummary.has_value());
    return body(panel, limit, Theme::of(context)) | fullWidth() | height(limit) | clipped();
  }

  Widget body(const DayDetailPanel& panel, double limit, const Theme& theme) {
    if (showsFacts(panel.viewMode) && !facts_) return loadingBody(panel.day, theme);
    switch (panel.viewMode) {
      case TimelineViewMode::summary: {
        const Widget summary = daySummaryBody(panel, *facts_, theme);
        return cutToHeight(Column{.gap = 12, .cross = Cross::stretch}({summary, panel.agentSessionRow}), limit);
      }
      case TimelineViewMode::detail: {
        const Callback onEdit = [this] { tasks().start(editMatch()); };
        return dayLogBody(panel, *facts_, match_, repositories().empty() ? nullptr : onEdit, theme);
      }
      case TimelineViewMode::activity: return dayActivityBody(panel, *facts_, theme);
      case TimelineViewMode::shape:
        return dayInFlightBody(panel, MetricDayWindow::of(*asked_->history).rowFor(panel.day), theme);
      case TimelineViewMode::tokens: return cutToHeight(dayTokensBody(panel, theme), limit);
      case TimelineViewMode::wellbeing:
      case TimelineViewMode::mcp: break;
    }
    return {};
  }

  std::optional<Request> asked_;
  std::optional<DayFacts> facts_;
  FirstThingMatch match_;
  TaskScope loading_;  // Apart from `tasks()`, so that a new history does not end a choice that is being made.
};

}  // namespace

StatePtr DayDetailPanel::createState() { return std::make_unique<DayDetailPanelState>(); }

double dayDetailHeight(TimelineViewMode mode, bool hasAgentSessionRow, bool hasTokenSummary) {
  switch (mode) {
    case TimelineViewMode::summary: return hasAgentSessionRow ? 274 : kSummaryHeight;
    case TimelineViewMode::detail: return 212;
    case TimelineViewMode::shape: return 196;
    case TimelineViewMode::activity: return 200;
    case TimelineViewMode::tokens: return hasTokenSummary ? 376 : 56;
    case TimelineViewMode::wellbeing:
    case TimelineViewMode::mcp: break;
  }
  return 0;
}

}  // namespace tavi
