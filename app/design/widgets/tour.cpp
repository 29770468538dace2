#include "app/design/widgets/tour.h"

#include "app/design/widgets/cards.h"
#include "base/text.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kCardWidth = 300;
constexpr double kCardHeight = 180;
constexpr double kMargin = 20;
constexpr Color kDimming(0xB3000000);
constexpr Duration kAnchorPoll = 100ms;

// Beside the anchor, on the side that has the room; in the middle of the window without one.
QPointF placeCard(const std::optional<QRectF>& anchor, QSizeF window) {
  if (!anchor) return Alignment::center.place({kCardWidth, kCardHeight}, window);
  const double left =
      anchor->center().x() < window.width() / 2 ? anchor->right() + kMargin : anchor->left() - kMargin - kCardWidth;
  return {clampTo(left, kMargin, window.width() - kCardWidth - kMargin),
          clampTo(anchor->center().y() - 70, kMargin, window.height() - kMargin - kCardHeight)};
}

Widget dimmingAround(std::optional<QRectF> anchor) {
  return CustomPaint{.painter =
                         [anchor](Canvas& canvas, QSizeF size) {
                           Path hole;
                           if (anchor) hole.addRoundedRect(inflated(*anchor, 8), 16);
                           canvas.drawPath(Path().addRect({{0, 0}, size}).addPath(hole).evenOdd(), filled(kDimming));
                           canvas.drawPath(hole, stroked(Color::white.withAlpha(0.9), 1.5));
                         }} |
         GestureDetector{.onTap = [](const PointerEvent&) {}};
}

struct TourOverlay {
  std::vector<TourStep> steps;
  std::function<void(bool finished)> close;

  static StatePtr createState();
};

class TourOverlayState final : public State<TourOverlay> {
  // The anchor may appear late or move with the window.
  void init() override {
    poll_.every(kAnchorPoll, [this] {
      if (context().rectOf(step().anchorKey) != anchor_) setState();
    });
  }

  Widget build(Context& context) override {
    anchor_ = context.rectOf(step().anchorKey);
    const QRectF place(placeCard(anchor_, context.windowSize()), QSizeF(kCardWidth, kCardHeight));
    const auto placed = [card = card(Theme::of(context))](QRectF at) -> Widget {
      return Stack{.children = {card | Positioned{.left = at.left(), .top = at.top(), .width = at.width()}}};
    };
    return Stack{
        .expand = true,
        .children = {dimmingAround(anchor_), AnimatedRect{.value = place, .duration = 220ms, .builder = placed}}};
  }

  Widget card(const Theme& theme) {
    const bool isLast = index_ + 1 == widget().steps.size();
    const auto next = [this, isLast] { isLast ? widget().close(true) : set(index_, index_ + 1); };
    const Widget buttons = Row{.justify = Justify::spaceBetween}({
        TextButton{.label = "Skip", .onPressed = [this] { widget().close(false); }, .color = theme.inkSecondary},
        FilledButton{.label = isLast ? "Done" : "Next", .onPressed = next, .autofocus = true},
    });
    return Column{.gap = 6}({
               Text{fmt("STEP {} OF {}", index_ + 1, widget().steps.size()),
                    theme.text.labelSmall.with({.letterSpacing = 1.2, .color = theme.inkSecondary})},
               Text{step().title, theme.text.titleMedium},
               Text{step().body},
               buttons | padding({.top = 10}),
           }) |
           padding(18) | SurfaceCard{.overContent = true};
  }

  const TourStep& step() const { return widget().steps[index_]; }

  std::size_t index_ = 0;
  std::optional<QRectF> anchor_;
  StateTimer poll_{*this};
};

StatePtr TourOverlay::createState() { return std::make_unique<TourOverlayState>(); }

}  // namespace

void showTour(Context& context, std::vector<TourStep> steps, std::function<void(bool)> onDone) {
  if (steps.empty()) return onDone(true);
  const auto finished = std::make_shared<bool>(false);
  const auto page = [&](Callback close) -> Widget {
    return TourOverlay{std::move(steps), [finished, close](bool reachedEnd) {
                         *finished = reachedEnd;
                         close();
                       }};
  };
  pushRoute(context, page, {.barrier = Color::transparent, .fullWindow = true, .transition = 200ms, .label = "Tour"},
            [finished, onDone] { onDone(*finished); });
}

}  // namespace tavi
