#include "app/screens/onboarding/onboarding_flow.h"

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/design/design.h"
#include "app/import/import_status_texts.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/consent/benchmark_invitation.h"
#include "app/screens/consent/consent_switch_panel.h"
#include "app/screens/onboarding/history_steps.h"
#include "app/screens/onboarding/onboarding_answers.h"
#include "app/screens/onboarding/onboarding_page.h"
#include "app/screens/onboarding/question_steps.h"
#include "app/screens/profile/account_section.h"
#include "app/screens/settings/interference_line_section.h"
#include "app/screens/settings/interference_panel.h"
#include "app/screens/settings/reflection_cadence_panel.h"
#include "app/state/history_state.h"
#include "app/state/history_upload.h"
#include "app/state/profile_state.h"
#include "app/state/settings_state.h"
#include "app/store/work_record_repository.h"
#include "app/studies/consent_services.h"
#include "base/clock.h"
#include "base/lists.h"
#include "base/wording.h"
#include "platform/launcher.h"

namespace tavi {
namespace {

enum class Step { consents, sources, import, bestWork, intention, interference, cadence, summary, benchmark, account };

struct StepRow {
  Step value;
  const char* id;
  OnboardingScene scene;
  const char* title;
  const char* subtitle;
};

constexpr auto kSteps = enumTable<Step, StepRow>({
    {Step::consents, "consents", OnboardingScene::towerPerimeter, "What may leave this Mac",
     "Nothing does until you say so. Each switch says what it would send, and Settings can change any of them."},
    {Step::sources, "history_sources", OnboardingScene::towerLights, "Your days, beside your agents",
     "Tavi keeps a private record of how your work goes, and shows you what it sees."},
    {Step::import, "history_import", OnboardingScene::apronStands, "The record you already have",
     "Your agents kept the dates and the counts. Tavi turns them into days."},
    {Step::bestWork, "best_work", OnboardingScene::flightLine, "What makes a good day?",
     "Tick whatever fits, or nothing. You can change it later."},
    {Step::intention, "intention", OnboardingScene::tailNumber, "Where shall we start?",
     "One thing to work on and one to protect. Both can wait."},
    {Step::interference, "interference", OnboardingScene::towerPerimeter, "How much should Tavi interfere?",
     "What Tavi does with what it learns, not what it reads."},
    {Step::cadence, "cadence", OnboardingScene::towerLights, "How often should Tavi ask?",
     "Your history says what happened. Only you can say how it felt."},
    {Step::summary, "summary", OnboardingScene::checklist, "Your starting point",
     "A first sketch. It sharpens as your record grows, and Settings can change all of it."},
    {Step::benchmark, "benchmark_invite", OnboardingScene::flightLine, kBenchmarkInvitationTitle,
     kBenchmarkInvitationSubtitle},
    {Step::account, "account", OnboardingScene::apronStands, "Keep your record beyond this Mac",
     "An account lets your history outlive this computer. Tavi works without one, and Profile can link one later."},
});

// True when nothing is being read, or the user carries on all the same.
Task<bool> confirmHistoryStillReading(Context& context, const HistoryState& history) {
  const QStringList unread = history.unloadedHistoryStores();
  if (unread.isEmpty()) co_return true;
  co_return co_await showConfirmDialog(
      context,
      {.title = "Your history is on its way",
       .message = fmt("Tavi is still reading {}. Carry on while it finishes: those days appear when it is done.",
                      listWithAnd(unread)),
       .confirmLabel = "Carry on",
       .cancelLabel = "Wait here"});
}

class OnboardingState final : public State<OnboardingFlow> {
  void init() override {
    answers_ = openingAnswers(widget().initialModel, controller().profile().websiteStepperSeed());
    step_ = steps().front();
    found_ = foundStores();
    ticked_ = found_;
    if (widget().initialModel || !history().chosenSources().empty()) {
      std::erase_if(ticked_,
                    [known = history().importSources()](const QString& store) { return !known.contains(store); });
    }
    if (widget().initialModel) applied_ = ticked_;
    const Json scan = controller().repository().settings().valueOf(kHistoryImportScanKey);
    storesAtRisk_ =
        HistoryScan::parse(scan.as<QString>().value_or(QString()), controller().clock().now()).storesAtRisk();
  }

  Widget build(Context& context) override {
    context.watch(history());
    SharingSwitches& switches = controller().consents().switches;
    // The benchmark's tick and the picture of what leaves follow the switches.
    context.watch(switches);
    context.watch(controller().historyUpload());
    const StepRow& step = kSteps[step_];
    return OnboardingPage{.title = step.title,
                          .subtitle = step.subtitle,
                          .position = position(),
                          .stepCount = int(steps().size()),
                          .scene = step.scene,
                          .joined = step_ == Step::benchmark && switches.benchmarkOfferAccepted(),
                          .switchesOn = step_ == Step::consents
                                            ? switches.activeConsentSwitches(controller().historyUpload().coverage())
                                            : std::set<ConsentSwitch>(),
                          .footer = footer(),
                          .child = body()} |
           Focus{.onKey = [this](const KeyEvent& event) { return cancelsOn(event); }};
  }

  // Escape leaves answers reopened from Settings, as Cancel does; a first run has nowhere to go back to.
  bool cancelsOn(const KeyEvent& event) {
    if (event.key != Qt::Key_Escape || !widget().onCancel) return false;
    widget().onCancel();
    return true;
  }

  Widget body() {
    const ImportedHistory& imported = history().importedHistory();
    const AnswersHandler onChanged = [this](const StartingModel& answers) { set(answers_, answers); };
    switch (step_) {
      case Step::consents: return ConsentSwitchPanel{.surface = "onboarding", .alwaysExpanded = true};
      case Step::sources:
        return HistorySourcesStep{found_, ticked_, [this](StoreIds ticked) { set(ticked_, std::move(ticked)); }};
      case Step::import: return OnboardingImportStep{storesAtRisk_};
      case Step::bestWork: return bestWorkStep(answers_, profileSummaryOf(imported), onChanged);
      case Step::intention: return intentionStep(answers_, profileSummaryOf(imported), onChanged);
      case Step::interference:
        return InterferencePanel{settledRows(), answers_.interferenceNotch,
                                 [this](InterferenceNotch notch) { set(answers_.interferenceNotch, notch); }};
      case Step::cadence:
        return ReflectionCadencePanel{
            .cadence = answers_.reflectionCadence,
            .onChanged = [this](ReflectionCadence cadence) { set(answers_.reflectionCadence, cadence); },
            .underInterferenceLine = false};
      case Step::summary:
        return SummaryStep{answers_,
                           history().importRunning() ? "Still being read." : importedHistoryStatusLine(imported)};
      case Step::benchmark: {
        SharingSwitches& switches = controller().consents().switches;
        return BenchmarkInvitation{.accepted = switches.benchmarkOfferAccepted(),
                                   .onChanged =
                                       [this](bool accepted) {
                                         reportIfFailed(context(),
                                                        controller().consents().switches.benchmarkOffer(accepted));
                                       },
                                   .onReadMore = benchmarkPageOpener()};
      }
      case Step::account: return AccountSection{};
    }
    return {};
  }

  Widget footer() {
    const Widget back = TextButton{.label = "Back", .icon = Icon::back, .onPressed = [this] { moveBy(-1); }};
    const Widget cancel = TextButton{.label = "Cancel", .onPressed = widget().onCancel};
    const Widget forward =
        FilledButton{.label = isLastStep() ? "Finish" : "Continue", .onPressed = [this] { goOn(); }, .autofocus = true};
    return Column{.gap = 12, .cross = Cross::stretch}({
        when(!error_.isEmpty(), ErrorLine{error_}),
        Row{.gap = 8}({
            when(position() > 0, back),
            spacer(),
            when(widget().onCancel, cancel),
            forward | minWidth(132) | height(40) | key("onboarding-forward"),
        }) | key("onboarding-buttons"),
    });
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }

  // Nothing where the maker's web address is not set.
  Callback benchmarkPageOpener() {
    const QString host = controller().webAppHost();
    if (host.isEmpty()) return nullptr;
    return [this, url = "https://" + host + "/benchmark"] {
      std::ignore = ScreenServicesScope::of(context()).launcher.openUrl(url);
    };
  }
  HistoryState& history() const { return controller().history(); }

  std::vector<Step> steps() const {
    // A reopened flow edits the starting model; the consents, the benchmark and the account have their own places.
    const bool firstRun = !widget().initialModel;
    return filtered(kSteps.values(), [this, firstRun](Step step) {
      if (step == Step::import) return !ticked_.empty();
      return firstRun || (step != Step::consents && step != Step::benchmark && step != Step::account);
    });
  }

  bool isLastStep() const { return step_ == steps().back(); }

  int position() const {
    return countWhere(steps(), [this](Step step) { return step < step_; });
  }

  std::vector<InferredRow> settledRows() const {
    return filtered(buildInferredRows(answers_, history().importedHistory()),
                    [](const InferredRow& row) { return row.kind != InferredRowKind::declined; });
  }

  // Two presses may arrive before the buttons are rebuilt, so the ends are guarded.
  void moveBy(int distance) {
    const std::vector<Step> shown = steps();
    error_.clear();
    set(step_, shown[std::clamp(position() + distance, 0, int(shown.size()) - 1)]);
    if (step_ == Step::benchmark) reportIfFailed(context(), controller().consents().switches.benchmarkInvite());
  }

  void goOn() {
    if (isLastStep()) return tasks().start(finish());
    if (step_ == Step::sources) {
      if (const Result<> applied = applySources(); !applied)
        return set(error_, "Your choice could not be saved. " + applied.error().message);
    }
    controller().account().usage.track(TelemetryEvent::onboardingStepCompleted,
                                       {{"step", kSteps.id(step_)}, {"step_index", position()}, {"flow", "desktop"}});
    moveBy(1);
  }

  Result<> applySources() {
    if (ticked_ == applied_) return {};
    TAVI_TRY(history().saveHistoryImportSources(ticked_));
    // Without a choice, the weekly read would fall back on the stores that were read before.
    if (ticked_.empty() || applied_.empty()) TAVI_TRY(history().setWeeklyReadEnabled(!ticked_.empty()));
    applied_ = ticked_;
    if (!ticked_.empty()) tasks().start(readSources());
    return {};
  }

  Task<> readSources() {
    if (history().importRunning()) co_await history().runHistoryImport();  // Of an earlier choice.
    if (!applied_.empty()) history().runHistoryImport();
  }

  Task<> finish() {
    if (!co_await confirmHistoryStillReading(context(), history())) co_return;
    const std::optional<StartingModel> before = controller().profile().startingModel();
    const Result<> saved =
        controller().profile().writeStartingModel(completedModel(answers_, before, controller().clock().now()));
    if (!saved) co_return set(error_, "Your answers could not be saved. " + saved.error().message);
    const auto previousNotch = before ? before->interferenceNotch : std::nullopt;
    if (answers_.interferenceNotch && answers_.interferenceNotch != previousNotch) {
      reportIfFailed(context(), followNotchChange(context(), previousNotch, *answers_.interferenceNotch, "onboarding"));
    }
    if (!before) trackOnboardingCompleted(controller().account().usage);
    // The Timeline otherwise opens on check-ins alone, and a newcomer has none: show them the days they imported.
    if (!before && !applied_.empty())
      controller().repository().preferences().writeTimelineViewMode(TimelineViewMode::summary);
    if (widget().onFinished) widget().onFinished();
  }

  Step step_ = Step::consents;  // The first of `steps()`.
  StartingModel answers_;
  StoreIds found_;
  StoreIds ticked_;
  StoreIds applied_;  // The ticks as they were last stored and acted on.
  std::vector<StoreInventory> storesAtRisk_;
  QString error_;
};

}  // namespace

StatePtr OnboardingFlow::createState() { return std::make_unique<OnboardingState>(); }

}  // namespace tavi
