#include "app/design/widgets/messages.h"

#include "app/design/theme.h"
#include "ui/ui.h"

namespace tavi {
namespace {

struct ConfirmDialog {
  Confirmation question;
  std::function<void(bool)> close;

  Widget build(Context& context) const {
    const Theme& theme = Theme::of(context);
    const Color alert = theme.status.orange;
    const auto answer = [this](bool confirmed) { return [close = close, confirmed] { close(confirmed); }; };
    // Enter must never be what destroys something.
    const Widget buttons = Row{.gap = 10}({
        OutlinedButton{.label = question.cancelLabel, .onPressed = answer(false), .autofocus = question.destructive} |
            expanded(),
        // What destroys something is told apart from an ordinary yes by the colour of an alert.
        FilledButton{.label = question.confirmLabel,
                     .onPressed = answer(true),
                     .color = question.destructive ? std::optional(alert) : std::nullopt,
                     .autofocus = !question.destructive} |
            expanded(),
    });
    return Dialog{
        .width = 380,
        .child = Column{.cross = Cross::center}({
            Glyph{question.destructive ? Icon::warning : Icon::help, 48, question.destructive ? alert : theme.accent},
            Gap{16},
            Text{question.title, theme.text.titleMedium, 0, TextAlign::center},
            Gap{8},
            Text{question.message, {.size = 13}, 0, TextAlign::center},
            Gap{20},
            buttons,
        })};
  }
};

}  // namespace

Task<bool> showConfirmDialog(Context& context, Confirmation question) {
  const auto page = [&](std::function<void(bool)> close) -> Widget { return ConfirmDialog{question, close}; };
  co_return (co_await showDialog<bool>(context, page, {.label = question.title})).value_or(false);
}

void showSnackMessage(Context& context, const QString& message) {
  showSnackBar(context, {.message = message, .duration = 5s});
}

void reportIfFailed(Context& context, const Result<>& stored) {
  if (!stored) showSnackMessage(context, "That was not saved. " + stored.error().message);
}

QString notSavedMessage(const Result<>& stored, const QString& what) {
  if (stored) return {};
  QString why = stored.error().message;
  // A reason from below may come without its full stop.
  if (!why.endsWith('.') && !why.endsWith('!') && !why.endsWith('?')) why += '.';
  return what + " was not saved: " + why + " Try again.";
}

Widget ErrorLine::build(Context& context) const {
  if (message.isEmpty()) return {};
  const Color color = Theme::of(context).status.orange;
  return Row{.gap = 7, .cross = Cross::start}({
             Glyph{Icon::error, 14, color} | padding({.top = 2}),
             Text{message, {.size = 12.5, .height = 1.4, .color = color}} | expanded(),
         }) |
         Semantics{.label = message, .role = Role::alert, .replacesChildren = true};
}

}  // namespace tavi
