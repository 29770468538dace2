#include "app/design/widgets/empty_state.h"

#include "app/design/theme.h"
#include "ui/ui.h"

namespace tavi {
namespace {

class ExplainerState final : public State<EmptyStateExplainer> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    return Glyph{Icon::info, 13, theme.inkSecondary} | padding(2) |
           Pressable{.onPressed = [this] { set(open_, !open_); }, .radius = 10, .label = "Why this is empty"} |
           key("absence-glyph") | tooltip(widget().explanation) |
           Popover{.open = open_, .onDismiss = [this] { set(open_, false); }, .content = note(theme)};
  }

  Widget note(const Theme& theme) {
    const auto remedy = [this](const EmptyStateAction& action) {
      const auto run = [this, handler = action.handler] {
        set(open_, false);
        handler();
      };
      return TextButton{.label = action.label, .onPressed = run, .compact = true} | key("absence-remedy");
    };
    return Column{.gap = 8, .cross = Cross::end}({
               Text{widget().explanation, {.size = 12, .height = 1.35, .color = theme.ink}},
               when(widget().action, remedy),
           }) |
           padding(14, 12, 14, 10) | maxWidth(300);
  }

  bool open_ = false;
};

}  // namespace

StatePtr EmptyStateExplainer::createState() { return std::make_unique<ExplainerState>(); }

Widget EmptyPane::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto button = [](const EmptyStateAction& offered) {
    return FilledButton{.label = offered.label, .onPressed = offered.handler} | padding({.top = 12});
  };
  return Column{.gap = 6, .cross = Cross::center}({
             Glyph{icon, 28, theme.inkTertiary} | padding({.bottom = 8}),
             when(!title.isEmpty(), Text{title, theme.text.titleMedium, 0, TextAlign::center}),
             Text{message, {.size = 13}, 0, TextAlign::center},
             when(action, button),
         }) |
         maxWidth(380) | padding(24) | centered();
}

}  // namespace tavi
