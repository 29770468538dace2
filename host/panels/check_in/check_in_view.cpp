#include "host/panels/check_in/check_in_view.h"

#include "host/panels/check_in/bell.h"
#include "host/panels/check_in/check_in_labels.h"
#include "host/panels/check_in/live_water.h"
#include "host/panels/check_in/mood_grid.h"
#include "host/panels/panel_style.h"
#include "ui/ui.h"

namespace tavi::host {
namespace {

Widget tintedBackground(std::optional<Color> tint, const PanelStyle& style) {
  return AnimatedColor{.value = tint ? tint->withAlpha(0.3) : Color::transparent,
                       .duration = 600ms,
                       .curve = Curve::easeInOut,
                       .builder = [style](Color wash) {
                         return Box{.color = wash.over(style.background()), .border = Border{style.separator()}};
                       }};
}

Widget maskVeil(bool masked) {
  return AnimatedColor{.value = Color::black.withAlpha(masked ? 0.45 : 0),
                       .duration = 250ms,
                       .curve = Curve::easeInOut,
                       .builder = [](Color veil) { return when(veil.alpha(), Box{.color = veil}); }};
}

// Puts the panel away, as the tray menu's entry does.
Widget closeControl(CheckInStores& stores, const CheckInLayout& layout, const PanelStyle& style) {
  const auto painter = [](Color ink) {
    return [ink](Canvas& canvas, QSizeF size) {
      const QRectF box = rectFromCenter(QRectF({0, 0}, size).center(), 7, 7);
      const Paint line = stroked(ink, 1.4, Cap::round);
      canvas.drawLine(box.topLeft(), box.bottomRight(), line);
      canvas.drawLine(box.topRight(), box.bottomLeft(), line);
    };
  };
  const Widget cross = Hover{[style, painter](bool hovered) {
    return CustomPaint{.painter = painter(hovered ? style.primary() : style.secondary()), .bleed = 1};
  }};
  return cross |
         Pressable{.onPressed = [&stores] { stores.closeTaps.notifyListeners(); },
                   .radius = kFullyRound,
                   .label = "Hide the floating check-in"} |
         tooltip("Hide the floating check-in") | positionedAt(layout.closeTarget());
}

}  // namespace

Widget FloatingCheckInView::build(Context& context) const {
  context.watch(stores.severity);
  context.watch(stores.isMasked);
  context.watch(stores.isInDemo);
  const CheckInLayout layout(context.windowSize());
  const PanelStyle style = PanelStyle::of(context);
  const bool masked = stores.isMasked.value();
  return Stack{.expand = true,
               .children =
                   {
                       tintedBackground(stores.loadTint(), style),
                       MoodGridSquare{stores, layout.grid.width()} | positionedAt(layout.grid),
                       LiveWater{stores, layout} | IgnorePointer{},
                       QuadrantLabels{layout} | IgnorePointer{},
                       Bell{stores, layout},
                       AgentStatus{stores, layout} | IgnorePointer{},
                       MarkPills{stores.mark, layout},
                       when(!stores.isInDemo.value(), closeControl(stores, layout, style)),
                       maskVeil(masked),
                   }} |
         IgnorePointer{masked} | clipped(style.cornerRadius());
}

}  // namespace tavi::host
