#include "app/screens/dashboard/dashboard_pane.h"

#include "app/design/design.h"
#include "app/mcp/mcp_connection_store.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/dashboard/cards/share_pattern_sheet.h"
#include "app/screens/dashboard/dashboard_cards.h"
#include "app/screens/dashboard/dashboard_signals.h"
#include "app/screens/dashboard/dashboard_stack.h"
#include "app/screens/dashboard/panel_frame.h"
#include "app/screens/dashboard/panels_header.h"
#include "app/screens/dashboard/week_pieces.h"
#include "app/screens/timeline/ideas/mcp_ideas_section.h"
#include "app/state/account_readings.h"
#include "app/state/aims_state.h"
#include "app/state/calendar_state.h"
#include "app/state/check_in_state.h"
#include "app/state/dashboard_state.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/notice_state.h"
#include "app/state/plan_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "app/state/sleep_state.h"
#include "app/state/telemetry_state.h"
#include "app/state/week_state.h"
#include "app/state/workload_state.h"
#include "app/studies/consent_services.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr double kColumnWidth = 760;
constexpr double kEntranceRise = 12;
constexpr Duration kEntrance = 320ms;

class DashboardPaneState final : public State<DashboardPane> {
  // Once for the pane's life: coming back from the MCP view or another range does not replay it.
  void init() override {
    entrance_.animateTo(1, kEntrance, Curve::easeOutCubic);
    askForTheRangesData();
  }

  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    // The cards and panels between them read all of these.
    for (const ChangeNotifier* area : std::initializer_list<const ChangeNotifier*>{
             &controller.settings(), &controller.profile(), &controller.checkIns(), &controller.history(),
             &controller.telemetry(), &controller.calendar(), &controller.accountReadings(), &controller.days(),
             &controller.plans(), &controller.notices(), &controller.workload(), &controller.dashboard(),
             &controller.weeks(), &controller.aims(), &controller.sleep(), &controller.consents().switches,
             &controller.clockDay()})
      context.watch(*area);
    DashboardActions actions = widget().actions;
    actions.openWeeklyReview = [this] {
      set(reviewOpen_, true);
      scroll_.jumpTo(0);  // It opens at its head, wherever its door stood in the stack.
    };
    if (controller.dashboard().takeMondayReviewRequest()) {  // A notification's, or another pane's.
      reviewOpen_ = true;
      scroll_.jumpTo(0);
    }
    const DashboardBuild build{controller, range_, actions, controller.clock().today()};
    Widgets cards;
    // While it is open, last week's review stands in place of the card stack.
    if (Widget review = reviewOpen_ ? weeklyReviewPage(build, [this] { set(reviewOpen_, false); }) : Widget()) {
      cards.push_back(std::move(review));
    } else {
      for (const DashboardPiece piece : dashboardCardStack()) {
        if (Widget card = piece(build)) cards.push_back(std::move(card));
      }
    }
    const Widget page = Column{.gap = 18, .cross = Cross::stretch}({
                            when(!cards.empty(), [&] { return Column{.gap = 12, .cross = Cross::stretch}(cards); }),
                            header(build),
                            mcpMode_ ? mcpView() : panelGrid(build),
                        }) |
                        maxWidth(kColumnWidth) | aligned(Alignment::top) |
                        ScrollView{.controller = &scroll_, .padding = {28, 28, 28, 40}};
    return Watch{entrance_,
                 [this, page] {
                   const double shown = entrance_.value();
                   return page | translated(0, kEntranceRise * (1 - shown)) | Opacity{shown};
                 }} |
           key("dashboard");
  }

  Widget header(const DashboardBuild& build) {
    const auto& model = build.controller.dashboard().dashboardModel(range_);
    const int checkIns = int(build.controller.checkIns().earliestFirst().size());
    return DashboardPanelsHeader{
        .mcpMode = mcpMode_,
        .onOpenMcp = [this] { set(mcpMode_, true); },
        .headline =
            model ? model->headline : DashboardHeadline{"No pattern yet", "Readings start with your check-ins."},
        .range = range_,
        .onSelectRange = [this](DashboardRange range) { selectRange(range); },
        .through = build.through,
        .headerNudge = dashboardCheckInSurface(build) == CheckInSurface::headerNudge && !checkInSitsWithTheMap(build),
        .onCheckIn = widget().actions.checkIn,
        .progressNote = checkInProgressNote(checkIns),
        .onTour = widget().actions.replayTour,
        .onShare = model && model->headline.source == HeadlineSource::pattern ? shareHeadline(model->headline.title)
                                                                              : Callback(),
        .pendingRanges = build.controller.dashboard().rangesWithLabourAsks(),
    };
  }

  Callback shareHeadline(QString sentence) {
    return [this, sentence] { tasks().start(showSharePatternSheet(context(), sentence, "pattern", "shell")); };
  }

  void selectRange(DashboardRange range) {
    mcpMode_ = false;
    set(range_, range);
    // Today's panels read the calendar and the hour's friction as they are now.
    if (range == DashboardRange::today)
      tasks().start(taskOf(TaviControllerScope::read(context()).refreshDayAroundSession()));
    askForTheRangesData();
  }

  // The 7 days' sleep panels show what the central state has read, once asked.
  void askForTheRangesData() {
    if (range_ != DashboardRange::week) return;
    afterFrame([this] { askForTheWeeksNights(TaviControllerScope::read(context())); });
  }

  Widget panelGrid(const DashboardBuild& build) {
    Widgets panels;
    for (const DashboardPanelSlot& slot : dashboardPanels()) {
      Widget content = slot.build(build);
      if (!content) continue;
      const QString about = QString::fromUtf8(slot.about);
      Callback askCoach;
      if (const AskCoach& ask = build.actions.askCoach) {
        askCoach = [ask, intent = PanelIntent{kDashboardPanels.label(slot.panel), about}] { ask(intent); };
      }
      panels.push_back(DashboardPanelFrame{.panel = slot.panel,
                                           .range = range_,
                                           .about = about,
                                           .child = std::move(content),
                                           .onAskCoach = std::move(askCoach)});
    }
    return Column{.gap = 16, .cross = Cross::stretch}(std::move(panels)) | key("dashboard-panels");
  }

  Widget mcpView() {
    const ScreenServices& services = ScreenServicesScope::of(context());
    return McpIdeasSection{timelineMcpIdeas(), "Ask your own AI about your readings, and see them your way.",
                           &services.mcpConnections, widget().actions.openAgentAccess} |
           key("dashboard-mcp");
  }

  DashboardRange range_ = DashboardRange::week;
  bool mcpMode_ = false;
  bool reviewOpen_ = false;
  ScrollController scroll_;
  AnimationController entrance_{*this, kEntrance};
};

}  // namespace

StatePtr DashboardPane::createState() { return std::make_unique<DashboardPaneState>(); }

}  // namespace tavi
