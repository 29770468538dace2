#include "ui/controls/text_field.h"

#include "ui/controls/editable_text.h"
#include "ui/ui.h"

namespace tavi {
namespace {

class TextFieldState final : public State<TextField> {
  Widget build(Context& context) override {
    const TextField& field = widget();
    const ControlStyle& style = ControlStyle::of(context);
    context.watch(focus());
    TextField inside = field;
    inside.focus = &focus();
    inside.style = TextStyle{.color = style.ink}.with(field.style);

    const bool hasError = !field.error.isEmpty();
    const QString& note = hasError ? field.error : field.helper;
    const auto takeFocus = [this](const PointerEvent&) {
      if (widget().enabled) focus().requestFocus();
    };
    const Widget framed = Row{.gap = 8}({
                              EditableText{inside} | padding(0, field.look == FieldLook::bare ? 0 : 9) | expanded(),
                              field.trailing,
                          }) |
                          frame(style) | GestureDetector{.onTapDown = takeFocus, .cursor = Qt::IBeamCursor};
    return Column{.gap = 6}({
               when(!field.label.isEmpty(),
                    Text{field.label, {.size = 12, .weight = 500, .color = style.inkSecondary}} | decorative()),
               framed | flexible(),
               when(!note.isEmpty(), Text{note, {.size = 12, .color = hasError ? style.error : style.inkSecondary}}),
           }) |
           opacity(field.enabled ? 1 : 0.5);
  }

  Box frame(const ControlStyle& style) {
    const TextField& field = widget();
    const Color line = !field.error.isEmpty() ? style.error : focus().hasFocus() ? style.accent : style.line;
    switch (field.look) {
      case FieldLook::outlined:
        return {.color = style.surface,
                .radius = 8,
                .border = Border{line},
                .padding = {12, 0, field.trailing ? 4.0 : 12.0, 0}};
      case FieldLook::underlined: return {.border = Border{.color = line, .only = Sides{.bottom = 1}}};
      case FieldLook::bare: break;
    }
    return {};
  }

  FocusHandle& focus() { return widget().focus ? *widget().focus : ownFocus_; }

  FocusHandle ownFocus_;
};

}  // namespace

void TextController::setText(QString text) {
  if (std::exchange(text_, text) != text) notifyListeners();
}

StatePtr TextField::createState() { return std::make_unique<TextFieldState>(); }

}  // namespace tavi
