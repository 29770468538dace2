#include "app/shell/window/app_shell.h"

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/design/design.h"
#include "app/desktop/host_navigation.h"
#include "app/live/live_services.h"
#include "app/mcp/mcp_connection_store.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/screens/coach/coach_chat_screen.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/connections/connections_pane.h"
#include "app/screens/context/context_pane.h"
#include "app/screens/dashboard/dashboard_pane.h"
#include "app/screens/noticed/noticed_pane.h"
#include "app/screens/organisation/organisation_pane.h"
#include "app/screens/profile/profile_pane.h"
#include "app/screens/reveal/reveal_film.h"
#include "app/screens/settings/settings_pane.h"
#include "app/screens/timeline/timeline_pane.h"
#include "app/screens/today/today_pane.h"
#include "app/shell/window/first_run.h"
#include "app/shell/window/navigation_rail.h"
#include "app/state/dashboard_state.h"
#include "app/state/day_state.h"
#include "app/state/readings.h"
#include "app/studies/initiatives.h"
#include "app/studies/org_studies.h"
#include "app/studies/organisation_models.h"
#include "app/studies/team_experiments.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr Duration kToolSignalStaleAfter = 60s;

// The pane that shows, with what it was asked to open on.
struct Place {
  Pane pane = Pane::today;
  bool openDayClose = false;
  std::optional<Date> timelineFocusDay;
  std::optional<ShellIntent> coachSeed;
  std::optional<QString> resumeConversationId;
  bool coachOnboardingLens = false;
};

class AppShellState final : public State<AppShell> {
  void init() override {
    paneViews_.emplace(controller().account().usage);
    if (widget().opensOnSettings) place_ = {Pane::settings};
    listen(services().navigation.pendingRoute, [this] { openPendingRoute(); });
    openPendingRoute();
  }

  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    context.watch(controller.orgStudies());
    context.watch(controller.initiatives());
    if (TeamExperimentsModel* experiments = controller.teamExperiments()) context.watch(*experiments);
    const bool showsOrganisation = belongsToOrganisation(controller);
    paneViews_->logPaneView(place_.pane);
    return FirstRunSequence{.showDashboard = [this] { set(place_, {Pane::dashboard}); },
                            .replays = tourReplays_,
                            .held = widget().firstRunHeld,
                            .child = Row{.cross = Cross::stretch}({
                                NavigationRail{.selected = place_.pane,
                                               .showsOrganisation = showsOrganisation,
                                               .onSelect = [this](Pane pane) { navigateTo(pane); },
                                               .onOpenProfile = [this] { set(place_, {Pane::profile}); },
                                               .onCheckIn = widget().onCheckIn},
                                Divider{Axis::vertical},
                                pane() | clipped() | expanded() | key(fmt("pane-{}", kTelemetryPanes.id(place_.pane))),
                            })};
  }

  Widget pane() {
    switch (place_.pane) {
      case Pane::dashboard: return dashboard();
      case Pane::context:
        return ContextPane{.onRerunOnboarding = widget().onRerunOnboarding,
                           .replayTour = replayTour(),
                           .onOpenConnections = [this] { set(place_, {Pane::connectors}); }};
      case Pane::notices:
        return NoticedPane{.onUnpackWeek = [this](const WeekIntent& week) { askCoach(week); },
                           .onCheckIn = widget().onCheckIn};
      case Pane::conversation: return coach();
      case Pane::timeline: return timeline();
      case Pane::connectors: return ConnectionsPane{connectionsSection_};
      case Pane::settings:
        return SettingsPane{.settingsFocusRequests = settingsFocusRequests_,
                            .onRerunOnboarding = widget().onRerunOnboarding,
                            .replayTour = replayTour(),
                            .onOpenAgentAccess = [this] { openConnections(ConnectionsSection::agentAccess); },
                            .onImportHistory = [this] { openConnections(ConnectionsSection::ingest); },
                            .onOpenProfile = [this] { set(place_, {Pane::profile}); }};
      case Pane::profile: return ProfilePane{};
      case Pane::organisation: return OrganisationPane{};
      default: return today();
    }
  }

  Widget today() {
    return TodayPane{.openDayClose = place_.openDayClose,
                     .toolSignal = &services().live.toolSignal(),
                     .onCheckIn = widget().onCheckIn,
                     .onOpenDay = [this](Date day) { set(place_, {.pane = Pane::timeline, .timelineFocusDay = day}); },
                     .onOpenConnections = [this] { navigateTo(Pane::connectors); },
                     .onChangePlan = [this](const DayIntent& day) { askCoach(day); },
                     .onWalkThrough = [this](const DayWalkThrough& day) { askCoach(TodayIntent::of(day)); }};
  }

  Widget dashboard() {
    return DashboardPane{DashboardActions{
        .showPane = [this](Pane pane) { set(place_, {pane}); },
        .openTimeline = [this] { set(place_, {Pane::timeline}); },
        .openTimelineAt = [this](Date day) { set(place_, {.pane = Pane::timeline, .timelineFocusDay = day}); },
        .openConnections =
            [this](bool showAgentAccess) {
              openConnections(showAgentAccess ? ConnectionsSection::agentAccess : ConnectionsSection::ingest);
            },
        .openAgentAccess = [this] { openConnections(ConnectionsSection::agentAccess); },
        .openSettingsFocus =
            [this] {
              ++settingsFocusRequests_;
              set(place_, {Pane::settings});
            },
        .replayTour = replayTour(),
        .checkIn = widget().onCheckIn,
        .askCoach = [this](const ShellIntent& intent) { askCoach(intent); },
    }};
  }

  void openConnections(ConnectionsSection section) {
    connectionsSection_ = section;
    set(place_, {Pane::connectors});
  }

  Callback replayTour() {
    return [this] { set(tourReplays_, tourReplays_ + 1); };
  }

  Widget timeline() {
    return TimelinePane{.focusDay = place_.timelineFocusDay,
                        .mcpConnections = &services().mcpConnections,
                        .onOpenConnections = [this] { openConnections(ConnectionsSection::agentAccess); },
                        .onWatchReveal = [this] { openReveal(TelemetryRevealEntry::timeline); },
                        .onResumeConversation = [this](const QString& id) { resumeConversation(id); },
                        .onChangePlan = [this](const DayIntent& day) { askCoach(day); }};
  }

  Widget coach() {
    return CoachPage{.onResumeConversation =
                         [this](const QString& id) {
                           place_.coachSeed.reset();
                           set(place_.resumeConversationId, id);
                         },
                     .onOpenTimeline = [this] { navigateTo(Pane::timeline); },
                     .useOnboardingLens = place_.coachOnboardingLens,
                     .localAi = widget().localAi,
                     .seed = place_.coachSeed,
                     .conversationId = place_.resumeConversationId};
  }

  void askCoach(const ShellIntent& intent) { set(place_, {.pane = Pane::conversation, .coachSeed = intent}); }

  void resumeConversation(const QString& id) { set(place_, {.pane = Pane::conversation, .resumeConversationId = id}); }

  void navigateTo(Pane pane) {
    if (pane != place_.pane) paneViews_->setNextTrigger(TelemetryTrigger::navigation);
    set(place_, {pane});
    if (pane == Pane::today || pane == Pane::connectors) refreshToolSignalIfStale();
  }

  void openPendingRoute() {
    const std::optional<AppRoute> route = services().navigation.takePendingRoute();
    if (route) open(*route);
  }

  void open(AppRoute route) {
    switch (route) {
      case AppRoute::mondayReview:  // The Dashboard takes the request and opens last week's review.
        controller().dashboard().requestMondayReview();
        return set(place_, {Pane::dashboard});
      case AppRoute::dayMorning: return set(place_, {Pane::today});
      case AppRoute::dayClose:
        if (!controller().days().todaysShutdownRitual()) return openDayClose();
        return set(place_, {.pane = Pane::timeline, .timelineFocusDay = controller().clock().today()});
      case AppRoute::connections: set(place_, {Pane::connectors}); return refreshToolSignalIfStale();
      case AppRoute::reveal: return openReveal(TelemetryRevealEntry::notification);  // Over the pane that shows.
      case AppRoute::synthesis: {
        const std::optional<WeeklySynthesis>& week = controller().readings().weeklySynthesis();
        if (week && week->hasEnoughSignal()) return askCoach(WeekIntent{*week});
        return set(place_, {Pane::notices});
      }
    }
  }

  void openReveal(TelemetryRevealEntry entry) {
    if (reveal_.isIdle()) reveal_.start(openRevealFilm(context(), controller(), entry));
  }

  // Asked for one frame only: Today may stay in view for days, and must hear the next evening's request as a new one.
  void openDayClose() {
    set(place_, {.pane = Pane::today, .openDayClose = true});
    afterFrame([this] { set(place_.openDayClose, false); });
  }

  void refreshToolSignalIfStale() {
    ToolSignalMonitor& monitor = services().live.toolSignal();
    const std::optional<DateTime> last = monitor.lastRefreshAt();
    if (!last || controller().clock().now() - *last >= kToolSignalStaleAfter) monitor.refresh();
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }
  const ScreenServices& services() const { return ScreenServicesScope::of(context()); }

  Place place_;
  ConnectionsSection connectionsSection_ = ConnectionsSection::ingest;  // Lasts from one visit to the next.
  int settingsFocusRequests_ = 0;
  int tourReplays_ = 0;
  std::optional<PaneViewLog> paneViews_;
  TaskScope reveal_;  // One film at a time.
};

}  // namespace

StatePtr AppShell::createState() { return std::make_unique<AppShellState>(); }

}  // namespace tavi
