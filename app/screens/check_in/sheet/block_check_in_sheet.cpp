#include "app/screens/check_in/sheet/block_check_in_sheet.h"

#include <QRandomGenerator>

#include "app/design/design.h"
#include "app/model/profile_finding.h"
#include "app/readings/load/attention/flow_windows.h"
#include "app/screens/check_in/choice_pill.h"
#include "app/screens/check_in/mood_map_picker.h"
#include "app/screens/check_in/sheet/derailer_question.h"
#include "app/screens/check_in/sheet/one_thing_card.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/check_in_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr char kRatingKey[] = "check-in-rating";
constexpr char kProtectionKey[] = "check-in-protection";

class BlockCheckInSheetState final : public State<BlockCheckInSheet> {
  void init() override {
    draft_.rating = widget().initialRating;
    if (widget().initialPoint) place(*widget().initialPoint);
    explanations_ = controller().readings().demandExplanationsForDay();
    showsOneThing_ = !controller().checkIns().hasCheckInOnDay(controller().clock().today());
    controller().refreshDayAroundSession();
  }

  Widget build(Context& context) override {
    context.watch(controller().profile());
    return Column{.cross = Cross::stretch}({
               Column{.gap = 20, .cross = Cross::stretch, .children = questions()} | ScrollView{.padding = {24, 18}} |
                   flexible(),
               Divider{},
               captureRow(Theme::of(context)) | padding(24, 14),
           }) |
           Focus{.onKey = [this](const KeyEvent& event) { return cancelsOn(event); }, .autofocus = true};
  }

  Widgets questions() {
    return {
        ScaleQuestion{.title = "How did the last work block feel?",
                      .lowEnd = "Rough",
                      .highEnd = "Best work",
                      .value = draft_.rating,
                      .onChanged = answers(draft_.rating),
                      .skippable = false,
                      .autofocus = true} |
            key(kRatingKey),
        DerailerQuestion{draft_.derailers, explanations_,
                         [this](TaviDerailer derailer) { set(draft_.derailers, toggled(draft_.derailers, derailer)); }},
        MoodMapPicker{draft_.point, [this](MoodPoint point) { place(point); }} |
            SheetQuestion{"Where did it sit? (optional)"},
        when(draft_.showsPressureQuestion(),
             PressureQuestion{draft_.stressPerception, draft_.pressureHint(), answers(draft_.stressPerception)}),
        when(draft_.absorptionAsk.asks(), AbsorptionQuestion{draft_.absorption, answers(draft_.absorption)}),
        oneThing(),
        when(protectionTarget(),
             [this](ProtectionTarget target) {
               return ProtectionQuestion{target, explanations_.blockOverlap, draft_.protection,
                                         answers(draft_.protection)} |
                      key(kProtectionKey);
             }),
        when(widget().linked, clarityAndSay()),
        TextField{.controller = &note_,
                  .label = "Note (optional)",
                  .hint = "What helped, or what pulled you off?",
                  .minLines = 2,
                  .maxLines = 6},
        when(widget().onReflect, SettingsToggleRow{.title = "Help me reflect",
                                                   .explanation = "Continue this check-in as a guided conversation.",
                                                   .value = wantsReflection_,
                                                   .onChanged = [this](bool on) { set(wantsReflection_, on); }}),
    };
  }

  Widget oneThing() {
    const auto& model = controller().profile().startingModel();
    if (!showsOneThing_ || !model || (model->currentIntention && model->protectionTarget)) return {};
    return OneThingCard{.chosenIntention = draft_.chosenIntention,
                        .chosenProtection = draft_.chosenProtection,
                        .askIntention = !model->currentIntention,
                        .askProtection = !model->protectionTarget,
                        .onIntention = answers(draft_.chosenIntention),
                        .onProtection = answers(draft_.chosenProtection),
                        .onDismiss = [this] { dismissOneThing(); }};
  }

  Widget clarityAndSay() {
    return Column{.gap = 16}({
        ScaleQuestion{"How clear was what you were trying to do?", "Murky", "Clear", draft_.workClarity,
                      answers(draft_.workClarity)},
        ScaleQuestion{"How much say did you have over how you worked?", "None", "A lot", draft_.decisionLatitude,
                      answers(draft_.decisionLatitude)},
    });
  }

  Widget captureRow(const Theme& theme) {
    const auto missing = draft_.missingAnswer(protectionTarget());
    const Widget button = FilledButton{.label = "Capture",
                                       .icon = Icon::check,
                                       .onPressed = [this] { capture(); },
                                       .enabled = !missing && !captured_,
                                       .iconSize = 18};
    const Widget line =
        captured_ ? Text{"Captured. Tavi is reading the pattern.", theme.text.bodySmall.withColor(theme.accent)}
                  : when(missing, [&](const QString& hint) { return missingAnswerLink(hint, theme); });
    return Column{.gap = 12}({
        when(!failure_.isEmpty(), ErrorLine{failure_}),
        Row{.gap = 12}({button, line | flexible()}),
    });
  }

  // Once rated, the question that it asks for may lie far from the pinned row, so it leads there; before that the
  // line is only a line, as it is drawn.
  Widget missingAnswerLink(const QString& hint, const Theme& theme) {
    if (!draft_.rating) return Text{hint, theme.text.bodySmall};
    const auto reveal = [this] { context().ensureVisible(kProtectionKey, {.alignment = 0.5, .duration = 250ms}); };
    return Text{hint, theme.text.bodySmall.with({.underline = true})} |
           Pressable{.onPressed = reveal, .wash = Color::transparent, .role = Role::link};
  }

  template <class T>
  AnswerHandler<T> answers(std::optional<T>& field) {
    return [this, &field](std::optional<T> value) { set(field, value); };
  }

  void place(MoodPoint point) {
    draft_.placePoint(point, controller().readings().moodReadingDetail(), dayPartOf(controller().clock().now()),
                      QRandomGenerator::global()->generateDouble());
    setState();
  }

  // A choice that can no longer be seen must not be stored.
  void dismissOneThing() {
    draft_.chosenIntention.reset();
    draft_.chosenProtection.reset();
    set(showsOneThing_, false);
  }

  bool cancelsOn(const KeyEvent& event) {
    if (event.key != Qt::Key_Escape || !isBlank(note_.text()) || !widget().onCancel) return false;
    widget().onCancel();
    return true;
  }

  void capture() {
    if (captured_) return;
    const Result<CheckIn> saved = store();
    set(failure_, saved ? "" : "Your check-in was not saved. " + saved.error().message);
    if (!saved) return;
    captured_ = true;
    wantsReflection_ ? widget().onReflect({*saved}) : widget().onDone();
  }

  Result<CheckIn> store() {
    TAVI_TRY(controller().profile().confirmIntentionAndProtection(draft_.chosenIntention, draft_.chosenProtection));
    return controller().checkIns().addCheckIn(draft_.toCheckIn(note_.text()), {.reflectionFollows = wantsReflection_});
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }
  std::optional<ProtectionTarget> protectionTarget() const { return controller().profile().protectionTarget(); }

  CheckInDraft draft_;
  TextController note_;
  DemandExplanations explanations_;  // As they were at the opening, so that nothing moves under the pointer.
  bool showsOneThing_ = false;
  bool wantsReflection_ = false;
  bool captured_ = false;
  QString failure_;
};

}  // namespace

StatePtr BlockCheckInSheet::createState() { return std::make_unique<BlockCheckInSheetState>(); }

}  // namespace tavi
