#include "app/screens/check_in/mood_map_picker.h"

#include "app/checkins/mood.h"
#include "app/design/charts/mood_map_painter.h"
#include "app/design/design.h"
#include "base/mood_color.h"

namespace tavi {
namespace {

constexpr double kLargestSide = 280;
constexpr double kRoomForCaptionBeside = 140;
constexpr double kMargin = 22;
constexpr int kCellsPerKey = 2;
constexpr MoodPoint kMiddle{kMoodGridSize / 2, kMoodGridSize / 2};

Widget edgeWord(const QString& word, int quarterTurns, const QRectF& margin, const Theme& theme) {
  return Text{word, {.size = theme.type.moodWord, .weight = 600, .letterSpacing = 1.2, .color = Color::white}} |
         QuarterTurned{quarterTurns} | decorative() | centeredAt(margin.center());
}

Widget framed(Widget cells, double side, const Theme& theme) {
  const double far = side - kMargin;
  return Stack{.children =
                   {
                       std::move(cells) | positionedAt(rectFromEdges(kMargin, kMargin, far, far)),
                       edgeWord("ACTIVATED", 0, {0, 0, side, kMargin}, theme),
                       edgeWord("DRAINED", 0, {0, far, side, kMargin}, theme),
                       edgeWord("STRAINED", 3, {0, 0, kMargin, side}, theme),
                       edgeWord("CLEAR", 1, {far, 0, kMargin, side}, theme),
                   }} |
         Box{.width = side, .height = side, .color = kMoodMapGround, .radius = theme.radius.banner};
}

class MoodMapPickerState final : public State<MoodMapPicker> {
  void init() override { reported_ = widget().point; }

  void didUpdate(const MoodMapPicker& previous) override {
    if (widget().point != previous.point) reported_ = widget().point;
  }

  Widget build(Context& context) override {
    context.watch(focus_);
    const Theme& theme = Theme::of(context);
    const QString keys =
        widget().point ? "The arrow keys move the mark." : "Space marks the middle, and the arrow keys move the mark.";
    // The ring stands on the map's own dark ground, whatever the theme.
    ControlStyle onGround = ControlStyle::of(context);
    onGround.ink = Color::white;
    const PointerHandler place = [this](const PointerEvent& event) { placeAt(event); };
    const Widget cells =
        CustomPaint{.painter = MoodMapPainter{widget().point, ripples_, context.clock()}, .repaint = &fading_} |
        GestureDetector{.onTapDown = place, .onDragStart = place, .onDragUpdate = place, .cursor = Qt::CrossCursor} |
        Pressable{.onPressed = [this] { choose(reported_.value_or(kMiddle)); },
                  .radius = 0,
                  .wash = Color::transparent,
                  .cursor = Qt::CrossCursor,
                  .label = "Mood map, from strained to clear and from drained to activated",
                  .hint = keys,
                  .focus = &focus_} |
        ControlTheme{onGround} | Focus{.onKey = [this](const KeyEvent& event) { return moveWith(event.key); }} |
        key("mood-map");
    const TextTheme& text = theme.text;
    const Widget caption = Column{.gap = 4}({
        widget().point ? Text{moodLabelOf(*widget().point), text.titleMedium} : Text{widget().prompt, text.bodySmall},
        when(focus_.hasFocus(), Text{keys, text.bodySmall} | decorative()),
    });
    return LayoutBuilder{[cells, caption, &theme](Context&, const Constraints& room) -> Widget {
      const double side = std::min(room.maxWidth, kLargestSide);
      if (room.maxWidth - side < kRoomForCaptionBeside) return Column{.gap = 6}({framed(cells, side, theme), caption});
      return Row{.gap = 16, .cross = Cross::start}({
          framed(cells, side, theme),
          caption | padding({.top = 8}) | expanded(),
      });
    }};
  }

  void placeAt(const PointerEvent& event) {
    choose(moodPointAt(event.position.x() / event.size.width(), event.position.y() / event.size.height()));
  }

  bool moveWith(Qt::Key key) {
    const int across = (key == Qt::Key_Right) - (key == Qt::Key_Left);
    const int down = (key == Qt::Key_Down) - (key == Qt::Key_Up);
    if (across == 0 && down == 0) return false;
    const MoodPoint from = reported_.value_or(kMiddle);
    choose({std::clamp(from.x + across * kCellsPerKey, 0, kMoodGridLast),
            std::clamp(from.y + down * kCellsPerKey, 0, kMoodGridLast)});
    return true;
  }

  void choose(MoodPoint cell) {
    if (reported_ == cell) return;
    reported_ = cell;
    if (!context().reducedMotion()) spreadRippleFrom(cell);
    widget().onChanged(cell);
  }

  void spreadRippleFrom(MoodPoint cell) {
    const DateTime now = context().clock().now();
    std::erase_if(ripples_, [now](const MoodMapRipple& ripple) { return ripple.progressAt(now) >= 1; });
    ripples_.push_back({cell, now});
    fading_.restart([this] { set(ripples_, {}); });
    setState();
  }

  std::optional<MoodPoint> reported_;
  std::vector<MoodMapRipple> ripples_;
  AnimationController fading_{*this, MoodMapRipple::kLifetime};
  FocusHandle focus_;
};

}  // namespace

StatePtr MoodMapPicker::createState() { return std::make_unique<MoodMapPickerState>(); }

}  // namespace tavi
