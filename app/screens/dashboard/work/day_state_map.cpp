#include "app/screens/dashboard/work/day_state_map.h"

#include "app/design/design.h"
#include "app/model/focus_vocabulary.h"
#include "app/screens/common/screen_services.h"

namespace tavi {
namespace {

constexpr double kCell = 13;
constexpr double kCellGap = 3;
constexpr double kGridHeight = 7 * kCell + 6 * kCellGap;
constexpr double kCellRadius = Theme::radius.mark;
constexpr double kFadedOpacity = 0.28;
constexpr double kBorderWidth = 1.5;
constexpr double kHintColumnWidth = 32;
constexpr Duration kPulse = 850ms;
constexpr Duration kArrival = 520ms;
constexpr int kBlocks = 5;
constexpr int kBlockStartHours[] = {8, 11, 14, 17};
constexpr const char* kBlockLabels[] = {"Before 8", "8–11", "11–2", "2–5", "After 5"};
constexpr char kBandHint[] = "Today’s blocks become today’s day state";

struct DayStateRow {
  TaviDayState value;
  const char* label;
};

constexpr auto kDayStateLabels = enumTable<TaviDayState, DayStateRow>({
    {TaviDayState::empty, "no data"},
    {TaviDayState::fragmented, "fragmented"},
    {TaviDayState::strained, "strained"},
    {TaviDayState::steady, "steady"},
    {TaviDayState::clear, "clear"},
    {TaviDayState::restored, "restored"},
});

Color stateColor(const StatusPalette& status, TaviDayState state) {
  switch (state) {
    case TaviDayState::empty: return status.track;
    case TaviDayState::fragmented: return status.orange;
    case TaviDayState::strained: return status.amber;
    case TaviDayState::steady: return status.moss;
    case TaviDayState::clear: return status.lime;
    case TaviDayState::restored: return status.green;
  }
  return status.track;
}

QString cellTooltip(Date day, TaviDayState state, std::span<const CheckIn* const> checkIns) {
  // A busy day holds dozens of lines, and every cell of the grid has one: built by appending, not formatting.
  QString tip = formatDayMonth(day) + QStringLiteral(" · ") + kDayStateLabels[state].label;
  for (const CheckIn* checkIn : checkIns) {
    // An answer for a past day stands at its midnight, which is no hour the user named.
    tip +=
        QLatin1Char('\n') +
        (checkIn->hasHour() ? QString::number(checkIn->at.hour()) + QStringLiteral(":00") : QString(kRecordedLater)) +
        QStringLiteral(" · rated ") + QString::number(checkIn->rating) + QStringLiteral("/5");
    for (std::size_t i = 0; i < checkIn->derailersHit.size(); ++i)
      tip += (i == 0 ? QStringLiteral(" · ") : QStringLiteral(", ")) + kDerailers.label(checkIn->derailersHit[i]);
  }
  return tip;
}

int todayCount(std::span<const CheckIn> checkIns, Date today) {
  return int(std::ranges::count(checkIns, today, &CheckIn::day));
}

Widget square(Color color, std::optional<Color> border, double size = kCell) {
  return Box{.color = color,
             .radius = kCellRadius,
             .border = border ? std::optional(Border{*border, kBorderWidth}) : std::nullopt} |
         sized(size, size);
}

// A day without check-ins is outlined in the hairline too: its fill alone hardly shows on the dark card.
Widget emptySquare(const Theme& theme, Color fill, double size = kCell) {
  return Box{.color = fill, .radius = kCellRadius, .border = Border{theme.line}} | sized(size, size);
}

Widget legend(const Theme& theme) {
  Widgets items;
  const auto item = [&](Widget mark, const QString& label) {
    return Row{.gap = 6,
               .shrink = true}({std::move(mark), oneLine(label, theme.mono({.size = theme.type.monoDetail}))});
  };
  for (const auto& row : kDayStateLabels) {
    const Color fill = stateColor(theme.status, row.value);
    items.push_back(item(
        row.value == TaviDayState::empty ? emptySquare(theme, fill, 11) : square(fill, std::nullopt, 11), row.label));
  }
  items.push_back(item(square(Color(0x00000000), theme.accent, 11), "today"));
  return Wrap{.gap = 14, .runGap = 6}(std::move(items)) | key("day-state-legend");
}

class DayStateMapState final : public State<DayStateMap> {
  void init() override {
    if (const auto* inForeground = ScreenServicesScope::of(context()).inForeground)
      listen(*inForeground, [this] { syncPulse(); });
    syncPulse();
  }

  void didUpdate(const DayStateMap& previous) override {
    const DayStateMap& now = widget();
    if (now.today == previous.today &&
        todayCount(now.checkIns, now.today) > todayCount(previous.checkIns, previous.today) &&
        !context().reducedMotion()) {
      arrival_.restart();
    }
    syncPulse();
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    if (context.reducedMotion() != reduced_) afterFrame([this] { syncPulse(); });
    const DayStateMap& map = widget();
    const Date start = dayStateMapStart(map.today, map.weeks);
    const Date sunday = start.plusDays(map.weeks * 7 - 1);
    return Column{.cross = Cross::stretch}({
               header(theme, start, sunday),
               Gap{14},
               Row{}({
                   grid(theme, start) | ScrollView{.axis = Axis::horizontal, .scrollbar = false} | flexible(),
                   hintColumn(theme),
                   todayBand(theme),
                   when(map.onCheckIn,
                        [&] {
                          return OutlinedButton{
                                     .label = "Check in", .icon = Icon::checkIn, .onPressed = map.onCheckIn} |
                                 aligned(Alignment::center) | tavi::height(kGridHeight) | padding({.left = 10}) |
                                 key("day-state-map-check-in");
                        }),
                   spacer(),
               }),
               Gap{14},
               legend(theme),
           }) |
           Focus{.onKey = [this](const KeyEvent& event) { return onKey(event); }, .handle = &focus_} |
           key("day-state-map");
  }

  Widget header(const Theme& theme, Date start, Date sunday) {
    return Row{.gap = 12}({
        oneLine("Tavi map", theme.text.titleSmall),
        oneLine(formatDayRange(start, sunday) + " · click a day to open it",
                theme.mono({.size = theme.type.monoDetail})) |
            flexible(),
    });
  }

  Widget grid(const Theme& theme, Date start) {
    const DayStateMap& map = widget();
    const int days = map.weeks * 7;
    const Date last = start.plusDays(days - 1);
    const auto states = classifyDayStates(map.checkIns, start, last);
    std::map<Date, std::vector<const CheckIn*>> byDay;
    for (const CheckIn& checkIn : map.checkIns) byDay[checkIn.day()].push_back(&checkIn);
    // A day's tooltip lists its check-ins newest first, whatever order they came in.
    for (auto& [day, checkIns] : byDay)
      std::ranges::stable_sort(checkIns, std::ranges::greater(), [](const CheckIn* checkIn) { return checkIn->at; });
    const Date focusFrom = map.today.plusDays(1 - map.focusDays);

    Widgets columns;
    for (int week = 0; week < map.weeks; ++week) {
      Widgets cells;
      for (int row = 0; row < 7; ++row) {
        const int index = week * 7 + row;
        const Date day = start.plusDays(index);
        if (day > map.today) {
          cells.push_back(Gap{} | sized(kCell, kCell));
          continue;
        }
        const TaviDayState state = states.at(day);
        const Color full = stateColor(theme.status, state);
        const bool marked = day == map.today || selected_ == index;
        const auto& checkIns = byDay[day];
        const Color fill = day < focusFrom ? full.faded(kFadedOpacity) : full;
        const Widget cell = marked                         ? square(fill, theme.accent)
                            : state == TaviDayState::empty ? emptySquare(theme, fill)
                                                           : square(fill, std::nullopt);
        cells.push_back(cell | tooltip(cellTooltip(day, state, checkIns)) |
                        GestureDetector{.onTap = [this, index, day](const PointerEvent&) { open(index, day); },
                                        .cursor = Qt::PointingHandCursor} |
                        key(fmt("day-state-{}", day.key())));
      }
      columns.push_back(Column{.gap = kCellGap}(std::move(cells)));
    }
    return Row{.gap = kCellGap, .shrink = true}(std::move(columns)) | key("day-state-grid");
  }

  Widget hintColumn(const Theme& theme) {
    const int weekday = widget().today.weekday();  // Monday is 1.
    const double y = (weekday - 1) / 3.0 - 1;
    return Glyph{Icon::info, 18, theme.inkTertiary} | tooltip(kBandHint) | aligned(Alignment{0, y}) |
           sized(kHintColumnWidth, kGridHeight);
  }

  Widget todayBand(const Theme& theme) {
    const DayStateMap& map = widget();
    std::array<std::vector<CheckIn>, kBlocks> blocks;
    std::optional<DateTime> latest;
    for (const CheckIn& checkIn : map.checkIns) {
      if (checkIn.day() != map.today) continue;
      blocks[workBlockOf(checkIn.at)].push_back(checkIn);
      if (!latest || checkIn.at >= *latest) latest = checkIn.at;
    }
    const std::optional<int> current = latest ? std::optional(workBlockOf(*latest)) : std::nullopt;
    std::array<Color, kBlocks> colors;
    std::array<bool, kBlocks> empty{};
    Widgets targets;
    for (int block = 0; block < kBlocks; ++block) {
      colors[block] = stateColor(theme.status, dayStateOf(blocks[block]));
      empty[block] = blocks[block].empty();
      const auto count = std::ssize(blocks[block]);
      const QString tip = QString(kBlockLabels[block]) +
                          (count == 0 ? QString(" · no check-in yet") : " · " + formatCount(count, "check-in"));
      targets.push_back(Gap{} | sized(kCell, kCell) | tooltip(tip) | key(fmt("today-band-{}", block)));
    }
    const bool still = reduced_;
    const auto paint = [this, &theme, colors, empty, current, still](Canvas& canvas, QSizeF size) {
      const double p = still ? 0 : arrivalSquash(arrival_.value());
      const double scaleY = 1 - 0.55 * p;
      const double middle = size.height() / 2;
      for (int block = 0; block < kBlocks; ++block) {
        const double top = middle + (block * (kCell + kCellGap) - middle) * scaleY;
        const QRectF cell(0, top, kCell, kCell * scaleY);
        const bool isCurrent = current == block;
        const double pulse = isCurrent && !still ? 0.62 + 0.38 * pulse_.value() : 1;
        const double opacity = (1 - 0.35 * p) * pulse;
        canvas.drawRoundedRect(cell, kCellRadius, filled(colors[block].faded(opacity)));
        if (isCurrent || empty[block]) {
          canvas.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), kCellRadius,
                                 stroked((isCurrent ? theme.inkSecondary : theme.line).faded(opacity)));
        }
      }
    };
    return Stack{.children =
                     {
                         Watch{arrival_,
                               [this, paint] {
                                 return Widget(CustomPaint{.width = kCell,
                                                           .height = kGridHeight,
                                                           .painter = paint,
                                                           .repaint = &pulse_,
                                                           .bleed = 0});
                               }},
                         Column{.gap = kCellGap}(std::move(targets)),
                     }} |
           Semantics{.label = "Today in five work blocks"} | key("today-band");
  }

  // Down and back up over the arrival, eased at both ends.
  static double arrivalSquash(double value) {
    const double half = value < 0.5 ? 2 * value : 2 * (1 - value);
    return Curve{0.42, 0, 0.58, 1}(half);
  }

  void open(int index, Date day) {
    focus_.requestFocus();
    set(selected_, std::optional(index));
    if (widget().onOpenDay) widget().onOpenDay(day);
  }

  bool onKey(const KeyEvent& event) {
    const DayStateMap& map = widget();
    const Date start = dayStateMapStart(map.today, map.weeks);
    const int todayIndex = map.today - start;
    const auto move = [&](int step) {
      const int from = selected_.value_or(todayIndex);
      const int to = std::clamp(from + step, 0, map.weeks * 7 - 1);
      if (to <= todayIndex) set(selected_, std::optional(to));
      return true;
    };
    switch (event.key) {
      case Qt::Key_Up: return move(-1);
      case Qt::Key_Down: return move(1);
      case Qt::Key_Left: return move(-7);
      case Qt::Key_Right: return move(7);
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (selected_ && map.onOpenDay) map.onOpenDay(start.plusDays(*selected_));
        return true;
      default: return false;
    }
  }

  void syncPulse() {
    reduced_ = context().reducedMotion();
    const auto* inForeground = ScreenServicesScope::of(context()).inForeground;
    // Only the block of today's latest check-in pulses; with none today nothing does.
    const bool hasCurrentBlock = todayCount(widget().checkIns, widget().today) > 0;
    const bool run = hasCurrentBlock && !reduced_ && (!inForeground || inForeground->value());
    if (run && !pulse_.isAnimating()) pulse_.repeat(true, kSlowMotionStep);
    if (!run) {
      pulse_.stop();
      pulse_.setValue(1);
    }
    if (reduced_ && arrival_.isAnimating()) {
      arrival_.stop();
      arrival_.setValue(0);
    }
  }

  std::optional<int> selected_;
  FocusHandle focus_;
  bool reduced_ = false;
  AnimationController pulse_{*this, kPulse, 1};
  AnimationController arrival_{*this, kArrival};
};

}  // namespace

StatePtr DayStateMap::createState() { return std::make_unique<DayStateMapState>(); }

Date dayStateMapStart(Date today, int weeks) { return today.weekStart().plusDays(-7 * (weeks - 1)); }

int workBlockOf(const DateTime& at) {
  const int hour = at.hour();
  int block = 0;
  for (const int startHour : kBlockStartHours) block += hour >= startHour;
  return block;
}

}  // namespace tavi
