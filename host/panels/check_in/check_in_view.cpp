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

}  // namespace

Widget FloatingCheckInView::build(Context& context) const {
  context.watch(stores.severity);
  context.watch(stores.isMasked);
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
                       maskVeil(masked),
                   }} |
         IgnorePointer{masked} | clipped(style.cornerRadius());
}

}  // namespace tavi::host
