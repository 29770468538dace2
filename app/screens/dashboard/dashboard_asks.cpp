#include "app/screens/dashboard/dashboard_asks.h"

#include "app/design/design.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/dashboard/aims_pieces.h"
#include "app/screens/dashboard/checks/checks_stack.h"
#include "app/screens/dashboard/expandable_row_list.h"
#include "app/state/dashboard_state.h"
#include "app/state/history_state.h"
#include "app/state/readings.h"
#include "app/state/workload_state.h"

namespace tavi {
namespace {

ExpandableRow rowOf(const DashboardAsk& ask) {
  return {.kind = kDashboardAskKinds.id(ask.kind),
          .label = kDashboardAskKinds.label(ask.kind),
          .title = ask.title,
          .detail = ask.subtitle,
          .instanceKey = ask.targetId};
}

struct AskAction {
  QString label;
  Callback run;
};

class DashboardAskStackState final : public State<DashboardAskStack> {
  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    context.watch(controller.dashboard());
    context.watch(controller.workload());  // The Monday Review reads it.
    const std::vector<DashboardAsk>& asks = controller.dashboard().asks(widget().range);
    std::vector<ExpandableRow> rows;
    for (const DashboardAsk& ask : asks) rows.push_back(rowOf(ask));
    return ExpandableRowList{
        .rows = std::move(rows),
        .selectedKind = selectedKind_,
        .onSelect = [this](const QString& kind) { set(selectedKind_, kind); },
        .leadBuilder = [this, asks](const ExpandableRow&, std::size_t index) { return leadCard(asks[index]); },
    };
  }

  std::optional<AskAction> actionFor(const DashboardAsk& ask) {
    StateAreas& controller = TaviControllerScope::read(context());
    const auto& showPane = widget().actions.showPane;
    switch (ask.kind) {
      case DashboardAskKind::intention:
        if (showPane) return AskAction{"Set it on Today", [showPane] { showPane(TelemetryPane::today); }};
        break;
      case DashboardAskKind::synthesis: {
        const std::optional<WeeklySynthesis>& week = controller.readings().weeklySynthesis();
        if (const AskCoach& askCoach = widget().actions.askCoach; askCoach && week && week->hasEnoughSignal())
          return AskAction{"Unpack my week", [askCoach, intent = WeekIntent{*week}] { askCoach(intent); }};
        if (showPane) return AskAction{"Read it in Noticed", [showPane] { showPane(TelemetryPane::notices); }};
        break;
      }
      case DashboardAskKind::importRefresh:
        if (controller.history().importRunAllowed())
          return AskAction{"Read it again", [&controller] { controller.history().runHistoryImport(); }};
        break;
      default: break;
    }
    return std::nullopt;
  }

  Widget leadCard(const DashboardAsk& ask) {
    if (ask.experiment) {
      const Callback setAside = [this, ask] {
        reportIfFailed(context(), TaviControllerScope::read(context()).dashboard().dismissAsk(ask));
      };
      return experimentAskCard(*ask.experiment,
                               ask.kind == DashboardAskKind::experimentDebrief ? setAside : Callback()) |
             key("ask-" + kDashboardAskKinds.id(ask.kind));
    }
    const Theme& theme = Theme::of(context());
    const std::optional<AskAction> action = actionFor(ask);
    const auto dismiss = [this, ask] {
      if (const Result<> dismissed = TaviControllerScope::read(context()).dashboard().dismissAsk(ask); !dismissed)
        showSnackBar(context(), {dismissed.error().message});
    };
    if (ask.kind == DashboardAskKind::declaredAndRecorded) {
      if (Widget review = mondayReviewCard(TaviControllerScope::read(context()), dismiss))
        return std::move(review) | key("ask-" + kDashboardAskKinds.id(ask.kind));
    }
    return Column{.cross = Cross::stretch}({
               Eyebrow{kDashboardAskKinds.label(ask.kind), theme.accent},
               Gap{8},
               Heading{ask.title, theme.text.titleMedium},
               when(ask.subtitle,
                    [&](const QString& subtitle) {
                      return Text{subtitle, {.size = theme.type.compactBody, .color = theme.inkSecondary}} |
                             padding({.top = 4});
                    }),
               Gap{12},
               Wrap{.gap = 8, .runGap = 8}({when(action,
                                                 [](const AskAction& chosen) {
                                                   return FilledButton{.label = chosen.label, .onPressed = chosen.run};
                                                 }),
                                            TextButton{.label = "Not now", .onPressed = dismiss} | key("ask-not-now")}),
           }) |
           padding(18) | SurfaceCard{} | key("ask-" + kDashboardAskKinds.id(ask.kind));
  }

  std::optional<QString> selectedKind_;
};

}  // namespace

StatePtr DashboardAskStack::createState() { return std::make_unique<DashboardAskStackState>(); }

Widget dashboardAskCards(const DashboardBuild& build) {
  if (build.controller.dashboard().asks(build.range).empty()) return {};
  return DashboardAskStack{build.range, build.actions};
}

}  // namespace tavi
