#include "app/shell/window/first_run.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/design/widgets/tour.h"
#include "app/desktop/login_item_client.h"
#include "app/live/live_services.h"
#include "app/readings/load/wellbeing/current_wellbeing.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/dashboard/sustain_card.h"
#include "app/shell/window/floating_check_in_intro.h"
#include "app/state/check_in_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "base/clock.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr Duration kTourDelay = 400ms;
constexpr Duration kNudgeDelay = 700ms;
constexpr Duration kNudgeAfterIntro = 500ms;
constexpr Duration kSettleOnDashboard = 60ms;

std::vector<TourStep> railTourSteps(bool offerCheckIn) {
  std::vector<TourStep> steps{
      {"rail-logo", "Everything, one click away",
       "Tavi stays in the menu bar as well. Its menu opens this window, the floating check-in and the gauges."}};
  if (offerCheckIn) {
    steps.push_back({"rail-check-in", "Check in any time",
                     "One press opens a check-in: a point on the mood map, and a few words if you like."});
  }
  steps.insert(steps.end(),
               {
                   {"rail-dashboard", "Dashboard",
                    "Your readings over a day, a week, a month, a quarter or a year, with the questions worth a "
                    "minute."},
                   {"rail-notices", "Noticed", "What Tavi noticed in your record, newest first."},
                   {"rail-connectors", "Connections",
                    "The coding tools whose histories and live signals Tavi reads, and the agents that may ask it."},
                   {"rail-profile", "Profile", "Your account, the app lock and what you share."},
               });
  return steps;
}

Future<std::optional<NudgeChoice>> showLaunchAtLoginDialog(Context& context) {
  return showDialog<NudgeChoice>(context, [](std::function<void(NudgeChoice)> close) -> Widget {
    return Dialog{
        .title = "Launch at login",
        .width = 440,
        .child = Text{"Launch Korvia Tavi automatically when you sign in, so your daily check-in is one glance away "
                      "instead of an app to remember to open. You can turn this off any time in Settings."},
        .actions = {TextButton{.label = "Don't ask again", .onPressed = [close] { close(NudgeChoice::silence); }},
                    TextButton{.label = "Not now", .onPressed = [close] { close(NudgeChoice::notNow); }},
                    FilledButton{.label = "Turn on", .onPressed = [close] { close(NudgeChoice::turnOn); }}},
    };
  });
}

class FirstRunSequenceState final : public State<FirstRunSequence> {
  void init() override {
    afterFrame([this] { scheduleFirstRun(); });
  }

  void didUpdate(const FirstRunSequence& previous) override {
    if (widget().replays != previous.replays) replayShellTour();
    if (previous.held && !widget().held && std::exchange(waitedForRelease_, false)) scheduleFirstRun();
  }

  Widget build(Context&) override { return widget().child; }

  SettingsState& settings() const { return TaviControllerScope::read(context()).settings(); }
  bool seen(AppFlag flag) const { return settings().isOn(flag); }
  // A flag that cannot be stored lasts until the app quits; the sequence goes on either way.
  void remember(AppFlag flag, bool on) { (void)settings().set(flag, on); }
  bool shellIsCovered() const { return isCoveredByRoute(context()); }

  void scheduleFirstRun() {
    if (widget().held) {
      waitedForRelease_ = true;
      return;
    }
    if (seen(AppFlag::shellTourSeen)) {
      nudgeTimer_.once(kNudgeDelay, [this] { maybeNudgeLaunchAtLogin(); });
      return;
    }
    if (shellIsCovered()) return;
    tourTimer_.once(kTourDelay, [this] {
      if (!shellIsCovered()) tasks().start(startShellTour());
    });
  }

  void replayShellTour() {
    remember(AppFlag::shellTourSeen, false);
    remember(AppFlag::pentagonIntroSeen, false);
    remember(AppFlag::floatingCheckInIntroSeen, false);
    tasks().start(startShellTour());
  }

  // The state's task scope ends with it, so nothing below resumes once the window has gone.
  Task<> startShellTour() {
    if (widget().showDashboard) widget().showDashboard();
    co_await delay(context().clock(), kSettleOnDashboard);
    if (!seen(AppFlag::pentagonIntroSeen)) {
      const bool goOn = (co_await showSustainIntro(context())).value_or(false);
      remember(AppFlag::pentagonIntroSeen, true);
      if (!goOn) {
        remember(AppFlag::shellTourSeen, true);
        co_return;
      }
    }
    showRailTour();
  }

  void showRailTour() {
    const auto& checkIns = TaviControllerScope::read(context()).checkIns().earliestFirst();
    const bool anyMoodPoint =
        std::ranges::any_of(checkIns, [](const CheckIn& checkIn) { return checkIn.moodPoint().has_value(); });
    // The tour's route may outlive this state.
    showTour(context(), railTourSteps(!anyMoodPoint), [this, life = std::weak_ptr(life_)](bool finished) {
      if (!life.expired()) onRailTourFinished(finished);
    });
  }

  void onRailTourFinished(bool completed) {
    if (!completed || seen(AppFlag::floatingCheckInIntroSeen)) {
      remember(AppFlag::shellTourSeen, true);
      return;
    }
    remember(AppFlag::floatingCheckInHudVisible, true);
    tasks().start([this]() -> Task<> {
      const bool kept = (co_await runFloatingCheckInIntro(context(), floatingIntro())).value_or(true);
      if (!kept) remember(AppFlag::floatingCheckInHudVisible, false);
      remember(AppFlag::floatingCheckInIntroSeen, true);
      remember(AppFlag::shellTourSeen, true);
      nudgeTimer_.once(kNudgeAfterIntro, [this] { maybeNudgeLaunchAtLogin(); });
    });
  }

  // The dialog may outlive this state: what it calls back checks that the state is still there.
  FloatingCheckInIntro floatingIntro() {
    StateAreas& controller = TaviControllerScope::read(context());
    LiveServices& live = ScreenServicesScope::of(context()).live;
    return {
        .tracker = live.workState(),
        .registerDemoPrompt =
            [this, life = std::weak_ptr(life_), &controller] {
              if (!life.expired()) tasks().start(controller.account().checkInPrompts.registerCheckInPrompt("demo"));
            },
        .telemetry = [&controller] { return controller.readings().loadBand().toJson(); },
    };
  }

  void maybeNudgeLaunchAtLogin() {
    if (!shellIsCovered()) tasks().start(offerLaunchAtLogin());
  }

  Task<> offerLaunchAtLogin() {
    if (seen(AppFlag::launchAtLoginNudgeSilenced) || settings().launchAtLoginPutOff()) co_return;
    LoginItemClient& loginItem = ScreenServicesScope::of(context()).loginItem;
    const LoginItemStatus status = co_await loginItem.readLoginItemStatus();
    if (status != LoginItemStatus::disabled && status != LoginItemStatus::notFound) co_return;
    const std::optional<NudgeChoice> choice = co_await showLaunchAtLoginDialog(context());
    if (choice == NudgeChoice::silence) remember(AppFlag::launchAtLoginNudgeSilenced, true);
    // The window's content is made again on unlocking and after onboarding: the offer waits for the next start.
    if (choice == NudgeChoice::notNow) settings().putOffLaunchAtLogin();
    if (choice != NudgeChoice::turnOn) co_return;
    const Result<LoginItemStatus> turned = co_await loginItem.setLoginItemEnabled(true);
    if (turned && *turned == LoginItemStatus::requiresApproval) {
      showSnackMessage(context(),
                       "Almost there — allow Korvia Tavi in System Settings › General › Login Items to "
                       "finish turning this on.");
    } else if (!turned) {
      const QString message = turned.error().message;
      showSnackMessage(context(), message.isEmpty() ? QString("Could not turn this on.") : message);
    }
  }

  std::shared_ptr<int> life_ = std::make_shared<int>();
  bool waitedForRelease_ = false;
  StateTimer tourTimer_{*this};
  StateTimer nudgeTimer_{*this};
};

}  // namespace

StatePtr FirstRunSequence::createState() { return std::make_unique<FirstRunSequenceState>(); }

}  // namespace tavi
