#include "app/screens/check_in/plan_line_editor.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/plan_state.h"

namespace tavi {
namespace {

constexpr char kTitle[] = "Commit plan";

struct PlanLineEditor {
  QString defaultReason;
  QString initialText;
  std::function<void(QString)> onCommitted;

  static StatePtr createState();
};

class PlanLineEditorState final : public State<PlanLineEditor> {
  void init() override { plan_.setText(widget().initialText); }

  Widget build(Context& context) override {
    const Callback submit = [this] { commit(); };
    return Dialog{
        .title = kTitle,
        .width = 488,
        .child = Column{.gap = 12}({
            Text{"One line you can hold. This becomes your plan on the Timeline until you change it.",
                 Theme::of(context).text.bodySmall},
            TextField{.controller = &plan_,
                      .label = "Plan",
                      .hint = "e.g. Development tasks only until 11am",
                      .autofocus = true,
                      .onSubmitted = submit},
            TextField{.controller = &change_, .label = "What changed (optional)", .onSubmitted = submit},
            when(!failure_.isEmpty(), ErrorLine{failure_}),
        }),
        .actions = {TextButton{.label = "Cancel", .onPressed = [&context] { closeDialog(context); }},
                    FilledButton{.label = "Commit", .onPressed = submit}},
    };
  }

  void commit() {
    const auto line = nonBlank(plan_.text());
    if (!line) return closeDialog(context());
    if (const Result<> stored = store(*line); !stored)
      return set(failure_, "Your plan was not saved. " + stored.error().message);
    widget().onCommitted(*line);
  }

  Result<> store(const QString& line) {
    PlanState& plans = TaviControllerScope::read(context()).plans();
    const auto plan = plans.commitPlanLine(line, nonBlank(change_.text()).value_or(widget().defaultReason));
    TAVI_TRY(plan);
    return plans.activatePlan(*plan);
  }

  TextController plan_;
  TextController change_;
  QString failure_;
};

StatePtr PlanLineEditor::createState() { return std::make_unique<PlanLineEditorState>(); }

}  // namespace

Future<std::optional<QString>> showPlanLineEditor(Context& context, const QString& defaultReason,
                                                  const QString& initialText) {
  return showDialog<QString>(context, [&](auto close) { return PlanLineEditor{defaultReason, initialText, close}; },
                             {.label = kTitle});
}

}  // namespace tavi
