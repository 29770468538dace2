#include "app/design/widgets/walk.h"

#include "app/design/charts/glyph_painters.h"
#include "app/design/theme.h"
#include "ui/ui.h"

namespace tavi {
namespace {

class NoticeShownState final : public State<NoticeShownTracker> {
  // Painting is the one thing that happens each time the card comes into view.
  Widget build(Context&) override {
    return widget().child | CustomPaint{.painter = [this](Canvas&, QSizeF) {
             if (!reported_) afterFrame([this] { tasks().start(reportIfVisible()); });
           }};
  }

  Task<> reportIfVisible() {
    if (reported_ || !context().isInViewport()) co_return;
    reported_ = true;
    const auto report = widget().report;
    reported_ = co_await report();
  }

  bool reported_ = false;
};

}  // namespace

StatePtr NoticeShownTracker::createState() { return std::make_unique<NoticeShownState>(); }

Widget OnboardingSection::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{.cross = Cross::stretch}({
      Heading{title, theme.display(theme.type.display)},
      Gap{8},
      Text{subtitle, theme.text.titleMedium.with({.weight = 400, .color = theme.inkSecondary})},
      Gap{24},
      (scrolls ? child | ScrollView{} : child) | expanded(),
  });
}

namespace {

// The walk's own colours, the same in both themes.
constexpr Color kWalkInk{0xFFECECEF};
constexpr Color kWalkMuted{0xFFA6A6AE};

}  // namespace

Widget WalkHeader::build(Context&) const {
  return Row{.gap = 12}({
             Text{label, {.family = FontFamily::mono, .size = 10.5, .letterSpacing = 1.4, .color = kWalkMuted}} |
                 expanded(),
             trailing,
         }) |
         padding({.left = 32, .top = 18, .right = 24, .bottom = 4});
}

Widget WalkChoice::build(Context&) const {
  return TextButton{.label = label, .onPressed = onTap, .color = kWalkInk, .style = {.size = 14, .weight = 500}} |
         Box{.radius = 8, .border = Border{kWalkInk.withAlpha(0.16)}};
}

Widget walkStepBody(Widgets children) {
  return Column{.justify = Justify::center, .children = std::move(children)} |
         ScrollView{.padding = {56, 40}, .fillViewport = true};
}

Widget TourMediaFrame::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto canvasAt = [&](double alpha) { return theme.canvas.withAlpha(alpha); };
  const Gradient diagonal{.from = Alignment::topLeft,
                          .to = Alignment::bottomRight,
                          .colors = {theme.canvasGlow.withAlpha(0.36), canvasAt(0.88)}};
  const Gradient falling{.colors = {canvasAt(0), canvasAt(0.15), canvasAt(0.6), canvasAt(0.88)}};
  return Stack{.expand = true,
               .clip = true,
               .children = {child | CrossFade{.id = id, .duration = 650ms, .expand = true}, Box{.gradient = diagonal},
                            Box{.gradient = falling}}};
}

Widget shareControl(bool open, Callback onTap) {
  const SurfacePalette& dark = surfacePalette(Brightness::dark);
  return CustomPaint{.width = 15, .height = 18, .painter = shareGlyphPainter(open ? dark.accent : dark.inkSecondary)} |
         centered() | sized(32, 32) |
         Pressable{.onPressed = std::move(onTap), .radius = 18, .label = "Share", .checked = open} | tooltip("Share") |
         key("reveal-share-control");
}

}  // namespace tavi
