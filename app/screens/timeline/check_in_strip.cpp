#include "app/screens/timeline/check_in_strip.h"

#include "app/design/design.h"
#include "app/screens/timeline/model/timeline_texts.h"
#include "app/screens/timewarp/month_tick.h"

namespace tavi {
namespace {

constexpr double kStripWidth = 190;
constexpr double kSideMargin = 12;
constexpr double kLeadWidth = 30;
constexpr double kSquare = 16;
constexpr double kSquareGap = 4;
constexpr double kWeekHeight = kSquare + kSquareGap;
constexpr std::size_t kFewestWeeks = 8;
constexpr double kListTop = 2;
constexpr double kListBottom = 12;
constexpr Duration kRevealTime = 250ms;

struct DayStateLook {
  TaviDayState value;
  Color StatusPalette::* color;
};

constexpr auto kDayStateLooks = enumTable<TaviDayState, DayStateLook>({
    {TaviDayState::empty, &StatusPalette::track},
    {TaviDayState::fragmented, &StatusPalette::orange},
    {TaviDayState::strained, &StatusPalette::amber},
    {TaviDayState::steady, &StatusPalette::moss},
    {TaviDayState::clear, &StatusPalette::lime},
    {TaviDayState::restored, &StatusPalette::green},
});

// A ring for a day known from the import alone, and a dot for any other listed day without check-ins.
Widget importedRing(const Theme& theme) {
  return Box{.width = 5, .height = 5, .radius = kFullyRound, .border = Border{theme.inkSecondary}};
}

Widget conversationDot(const Theme& theme) {
  return Box{.width = 4, .height = 4, .color = theme.inkSecondary, .radius = kFullyRound};
}

Widget dayMark(const TimelineDayGroup* group, const Theme& theme) {
  if (!group || group->checkInCount > 0) return {};
  return group->isImportedOnly() ? importedRing(theme) : conversationDot(theme);
}

// Says what the ring and the dot stand for, where the calendar shows them.
Widget marksLegend(const TimelineData& data, const Theme& theme) {
  bool rings = false;
  bool dots = false;
  for (const TimelineDayGroup& group : data.groups) {
    if (group.checkInCount > 0) continue;
    (group.isImportedOnly() ? rings : dots) = true;
  }
  const TextStyle style{.size = theme.type.caption, .color = theme.inkSecondary};
  const auto entry = [&](Widget mark, const char* meaning) {
    return Row{.gap =
                   6}({std::move(mark) | centered() | sized(kSquare, kSquare), oneLine(meaning, style) | expanded()});
  };
  if (!rings && !dots) return {};
  return Column{.gap = 2}({
             when(rings, [&] { return entry(importedRing(theme), "Imported history"); }),
             when(dots, [&] { return entry(conversationDot(theme), "Conversation only"); }),
         }) |
         padding({.left = kSideMargin, .bottom = 10}) | key("check-in-strip-legend");
}

Widget weekdayInitials(const Theme& theme) {
  const TextStyle style = theme.monoLabel({.size = theme.type.monoTick}).withWeight(500);
  return Row{.gap = kSquareGap,
             .children = eachIndex(7,
                                   [&](int day) {
                                     return oneLine(weekdayName(day + 1).left(1), style, TextAlign::center) |
                                            width(kSquare);
                                   })} |
         padding({.left = kSideMargin + kLeadWidth}) | decorative();
}

class CheckInStripState final : public State<CheckInStrip> {
  void init() override { revealSelectedWeek(); }

  void didUpdate(const CheckInStrip& previous) override {
    if (widget().selectedDay != previous.selectedDay) revealSelectedWeek();
  }

  Widget build(Context& context) override {
    weeks_ = checkInStripWeeks(*widget().data, widget().today);
    const GestureDetector ignoreTapsBetweenDays{.onTap = [](const PointerEvent&) {}};
    return Column{.gap = 4, .cross = Cross::stretch}({
               weekdayInitials(Theme::of(context)),
               LazyList{.count = int(weeks_.size()),
                        .builder = [this](Context& row, int index) { return weekRow(index, Theme::of(row)); },
                        .extentOf = [](int) { return kWeekHeight; },
                        .controller = &scroll_,
                        .padding = {kSideMargin, kListTop, kSideMargin, kListBottom},
                        .scrollbar = false} |
                   maxHeight(weeks_.size() * kWeekHeight + kListTop + kListBottom) | ignoreTapsBetweenDays |
                   Pressable{.onPressed = [this] { step(0); },
                             .wash = Color::transparent,
                             .cursor = Qt::ArrowCursor,
                             .label = "Calendar. The arrow keys choose a day.",
                             .role = Role::group} |
                   Focus{.onKey = [this](const KeyEvent& event) { return onKey(event); }} | flexible(),
               marksLegend(*widget().data, Theme::of(context)),
           }) |
           width(kStripWidth) | key("check-in-strip");
  }

  // The calendar is one stop of the Tab order, not one for each day. Up leads to the newer week.
  bool onKey(const KeyEvent& event) const {
    switch (event.key) {
      case Qt::Key_Left: step(-1); return true;
      case Qt::Key_Right: step(1); return true;
      case Qt::Key_Up: step(7); return true;
      case Qt::Key_Down: step(-7); return true;
      default: return false;
    }
  }

  void step(int days) const {
    const Date day = widget().selectedDay.value_or(widget().today).plusDays(days);
    if (weeks_.back() <= day && day <= widget().today) widget().onDayTap(day);
  }

  Widget weekRow(int index, const Theme& theme) const {
    const Date monday = weeks_[index];
    return Row{}({
        weekLead(monday, timewarpMonthTick(weeks_, index, widget().today), theme),
        Row{.gap = kSquareGap,
            .shrink = true,
            .children = eachIndex(7, [&](int day) { return daySquare(monday.plusDays(day), theme); })},
    });
  }

  // A year does not fit beside its month, so it goes below, where the next week never has a label.
  Widget weekLead(Date monday, const std::optional<QString>& month, const Theme& theme) const {
    const ValueNotifier<std::optional<Date>>& viewDay = widget().viewDay;
    const auto rail = [&viewDay, &theme, monday] {
      return when(
          viewDay.value() && viewDay.value()->weekStart() == monday,
          Box{.width = 3, .height = kSquare, .color = theme.accent, .radius = kFullyRound} | key("rail-current-week"));
    };
    return Stack{.children =
                     {
                         Watch{viewDay, rail},
                         when(month,
                              [&](const QString& label) {
                                return Text{label, theme.mono({.size = theme.type.monoTick})} |
                                       Positioned{.left = 6, .top = 2, .right = 0};
                              }),
                     }} |
           sized(kLeadWidth, kSquare);
  }

  Widget daySquare(Date day, const Theme& theme) const {
    const CheckInStrip& strip = widget();
    Box square{.width = kSquare, .height = kSquare, .radius = theme.radius.mark, .alignment = Alignment::center};
    if (day > strip.today) {
      square.border = Border{theme.line};
      return square;
    }
    const TimelineDayGroup* group = strip.data->groupOf(day);
    square.color = theme.status.*kDayStateLooks[group ? group->state : TaviDayState::empty].color;
    if (day == strip.selectedDay || day == strip.today)
      square.border = Border{theme.accent, day == strip.selectedDay ? 2 : 1.5};
    return dayMark(group, theme) | std::move(square) |
           Pressable{
               .onPressed = [this, day] { widget().onDayTap(day); }, .radius = theme.radius.mark, .tabStop = false} |
           tooltip(checkInStripTooltip(*strip.data, day));
  }

  void revealSelectedWeek() {
    afterFrame([this] {
      if (!widget().selectedDay) return;
      const int week = (widget().today.weekStart() - widget().selectedDay->weekStart()) / 7;
      scroll_.animateTo((week + 0.5) * kWeekHeight - scroll_.viewportExtent() / 2, kRevealTime);
    });
  }

  ScrollController scroll_;
  std::vector<Date> weeks_;
};

}  // namespace

StatePtr CheckInStrip::createState() { return std::make_unique<CheckInStripState>(); }

std::vector<Date> checkInStripWeeks(const TimelineData& data, Date today) {
  const Date oldest = (data.groups.empty() ? today : data.groups.back().day).weekStart();
  std::vector<Date> weeks;
  for (Date monday = today.weekStart(); monday >= oldest || weeks.size() < kFewestWeeks; monday = monday.plusDays(-7)) {
    weeks.push_back(monday);
  }
  return weeks;
}

QString checkInStripTooltip(const TimelineData& data, Date day) {
  const QString date = formatDayMonth(day).toLower();
  const TimelineDayGroup* group = data.groupOf(day);
  if (!group) return fmt("{} · {}", date, dayStateName(TaviDayState::empty));
  if (group->checkInCount == 0)
    return fmt("{} · {}", date, group->isImportedOnly() ? "Imported history" : "Conversation only");
  return fmt("{} · {} · {}", date, dayStateName(group->state), formatCount(group->checkInCount, "check-in"));
}

}  // namespace tavi
