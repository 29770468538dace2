#include "app/shell/window/tavi_app.h"

#include "app/checkins/mood.h"
#include "app/design/design.h"
#include "app/screens/check_in/check_in_dialog.h"
#include "app/screens/coach/coach_chat_screen.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/dashboard/aims/no_record_declaration.h"
#include "app/screens/onboarding/onboarding_flow.h"
#include "app/screens/reveal/reveal_film.h"
#include "app/shell/app_services.h"
#include "app/shell/start/gate_screens.h"
#include "app/shell/window/app_frame.h"
#include "app/shell/window/app_shell.h"
#include "app/state/aims_state.h"
#include "app/state/profile_state.h"
#include "app/state/settings_state.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr Duration kRevealDoorDelay = 400ms;

// Onboarding stands beside an upright picture, a third of the window wide, which sets the window's height.
double onboardingHeightFor(double windowWidth) {
  constexpr double kMargins = 32;
  constexpr double kPictureAspect = 6.0 / 13;
  return (windowWidth - kMargins) / 3 / kPictureAspect;
}

struct Home {
  AppServices& services;

  static StatePtr createState();
};

class HomeState final : public State<Home> {
  void init() override {
    listen(app().menuBarCommands.checkInRequested.listen(
        [this](const std::optional<MoodPoint>& point) { checkIn(point); }));
  }

  Widget build(Context& context) override {
    context.watch(app().locked);
    context.watch(app().controller.profile());
    if (app().locked.value()) {
      lockWindowSize(true);
      return AppLockScreen{app().appLock, [this] { app().locked.set(false); }};
    }
    if (!isOnboarded() || onboardingReopened_) {
      // Only the first run sizes the window for its picture; answers changed later keep the size the user gave it.
      lockWindowSize(true,
                     isOnboarded() ? std::nullopt : std::optional(onboardingHeightFor(context.windowSize().width())));
      return onboarding();
    }
    lockWindowSize(false);
    return AppShell{.onCheckIn = [this] { checkIn(std::nullopt); },
                    .onRerunOnboarding = [this] { set(onboardingReopened_, true); },
                    .localAi = &app().coach.localAi,
                    .opensOnSettings = answersChanged_,
                    .firstRunHeld = declaring_};
  }

  Widget onboarding() {
    const std::optional<StartingModel>& model = app().controller.profile().startingModel();
    const Callback leave = [this] {
      answersChanged_ = onboardingReopened_;
      set(onboardingReopened_, false);
    };
    const Callback finish = [this, leave] {
      leave();
      if (revealDoor_.isIdle()) revealDoor_.start(openRevealDoor());
    };
    return OnboardingFlow{.initialModel = model, .onFinished = finish, .onCancel = model ? leave : nullptr};
  }

  // Once onboarding is done, the imported history is shown back as a film, unless it was seen or is still being read.
  // A history too thin to tell gets the two questions that need no record in its place, once; the window's first run
  // waits for them and follows.
  Task<> openRevealDoor() {
    StateAreas& controller = app().controller;
    if (controller.settings().isOn(AppFlag::importRevealSeen)) co_return;
    const RevealDoorVerdict verdict = revealFilmVerdict(controller);
    if (verdict == RevealDoorVerdict::declare && !controller.aims().noRecordDeclarationSeen()) {
      set(declaring_, true);
      co_await delay(controller.clock(), kRevealDoorDelay);
      co_await showNoRecordDeclaration(context(), controller, makeRevealId());
      set(declaring_, false);
      co_return;
    }
    if (verdict != RevealDoorVerdict::play) co_return;
    co_await delay(controller.clock(), kRevealDoorDelay);
    co_await openRevealFilm(context(), controller, TelemetryRevealEntry::endDoor);
  }

  void lockWindowSize(bool locked, std::optional<double> targetHeight = {}) {
    afterFrame([=, this] { app().windowControl.setWindowResizeLocked(locked, targetHeight); });
  }

  void checkIn(std::optional<MoodPoint> point) {
    if (app().locked.value() || !isOnboarded() || !sheet_.isIdle()) {
      if (point) app().menuBar.resolveFloatingCheckInPoint(*point, false);
      return;
    }
    sheet_.start(point ? checkInFromFloatingPanel(*point) : taskOf(showBlockCheckInSheet(context(), withReflection())));
  }

  Task<bool> checkInFromFloatingPanel(MoodPoint point) {
    app().controller.settings().setFloatingCheckInMasked(true);
    const bool captured = co_await showBlockCheckInSheet(
        context(), withReflection({.initialRating = ratingForMoodPoint(point), .initialPoint = point}));
    app().controller.settings().setFloatingCheckInMasked(false);
    app().menuBar.resolveFloatingCheckInPoint(point, captured);
    app().account.usage.track(TelemetryEvent::floatingCheckinEscalated,
                              {{"resolution", captured ? "completed" : "abandoned"}});
    co_return captured;
  }

  // "Help me reflect" turns the sheet into a conversation about the check-in.
  BlockCheckInOptions withReflection(BlockCheckInOptions options = {}) {
    options.reflectionChat = [localAi = &app().coach.localAi](const ReflectionHandoff& seed) -> Widget {
      return CoachChatScreen::forCheckIn(seed, localAi);
    };
    return options;
  }

  AppServices& app() const { return widget().services; }
  bool isOnboarded() const { return app().controller.profile().startingModel().has_value(); }

  bool onboardingReopened_ = false;
  bool answersChanged_ = false;  // The answers were reopened from Settings, which the shell comes back to.
  bool declaring_ = false;       // The two questions after onboarding are open, or about to be.
  TaskScope sheet_;
  TaskScope revealDoor_;
};

StatePtr Home::createState() { return std::make_unique<HomeState>(); }

}  // namespace

Widget TaviApp::build(Context& context) const {
  context.watch(services.controller.settings());
  context.watch(services.windowControl.reduceTransparency());
  return Home{services} |
         AppFrame{.appearance = services.environment.appearance,
                  .themeMode = services.controller.settings().themeMode(),
                  .reduceTransparency = services.windowControl.reduceTransparency().value()} |
         TaviControllerScope{services.controller} | ScreenServicesScope{services.forScreens} |
         provide(MotionHold{&services.unwatched});
}

}  // namespace tavi
