#include "app/screens/dashboard/aims/usual_day_card.h"

#include "app/design/charts/usual_day_chart.h"
#include "app/design/design.h"
#include "app/readings/patterns/review/usual_day.h"

namespace tavi {
namespace {

constexpr const char* kChipLabels[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr double kChartHeight = 120;

std::vector<std::shared_ptr<const WeekdayProfile>> shownWeekdays(const WeekdayInFlightProfile* profile) {
  std::vector<std::shared_ptr<const WeekdayProfile>> shown;
  if (!profile) return shown;
  for (const auto& [weekday, day] : profile->weekdays) {
    if (day.days >= kUsualDayFewestDays) shown.push_back(std::make_shared<const WeekdayProfile>(day));
  }
  return shown;
}

// The weekday chip: a small label that shows whether it is the one drawn.
Widget weekdayChip(const Theme& theme, int weekday, bool selected, Callback onTap) {
  return Text{kChipLabels[weekday - 1], theme.mono({.color = selected ? theme.onAccent : theme.inkSecondary})} |
         Box{.color = selected ? theme.accent : Color(),
             .radius = theme.radius.chip,
             .border = selected ? std::optional<Border>() : Border{theme.line},
             .padding = Insets{10, 4}} |
         Pressable{.onPressed = std::move(onTap), .radius = theme.radius.chip} | announcedAs(kChipLabels[weekday - 1]) |
         key(fmt("usual-day-{}", weekday));
}

class UsualDayCardState final : public State<UsualDayCard> {
  void init() override { weekdays_ = shownWeekdays(widget().profile.get()); }

  // A choice the new profile lacks falls back to its first weekday, and stays there.
  void didUpdate(const UsualDayCard& previous) override {
    if (previous.profile == widget().profile) return;
    weekdays_ = shownWeekdays(widget().profile.get());
    if (!std::ranges::any_of(weekdays_, [&](const auto& day) { return day->weekday == selected_; })) selected_ = 0;
  }

  Widget build(Context& context) override {
    if (weekdays_.empty()) return Widget{};
    const Theme& theme = Theme::of(context);
    const auto found = std::ranges::find_if(weekdays_, [&](const auto& day) { return day->weekday == selected_; });
    const std::shared_ptr<const WeekdayProfile> day = found == weekdays_.end() ? weekdays_.front() : *found;
    const QString& label = widget().profile->label;
    const std::optional<QString> busiest = usualDayBusiest(*day);
    return Column{}({
               Eyebrow{"YOUR USUAL DAY", theme.inkSecondary},
               when(weekdays_.size() > 1,
                    [&] {
                      return Wrap{.gap = 6, .runGap = 6}(each(weekdays_,
                                                              [&](const auto& other) {
                                                                const int weekday = other->weekday;
                                                                return weekdayChip(
                                                                    theme, weekday, weekday == day->weekday,
                                                                    [this, weekday] { set(selected_, weekday); });
                                                              })) |
                             padding({.top = 10});
                    }),
               Gap{12},
               CustomPaint{.height = kChartHeight,
                           .painter = UsualDayChartPainter{.profile = day,
                                                           .lineColor = theme.ink,
                                                           .bandColor = theme.inkSecondary.withAlpha(0.18),
                                                           .baselineColor = theme.line,
                                                           .labelColor = theme.inkSecondary},
                           .samePicture = samePainter<UsualDayChartPainter>} |
                   announcedAs(fmt("Sessions in flight on a usual {}, by quarter-hour", weekdayName(day->weekday))) |
                   key("usual-day-chart"),
               Gap{10},
               Text{usualDayBasis(*day, label), theme.mono({.color = theme.ink})},
               when(busiest,
                    [&](const QString& line) {
                      return Text{line, theme.mono({.color = theme.ink})} | padding({.top = 4});
                    }),
               Gap{4},
               Text{usualDayLegend(*day), theme.mono()},
           }) |
           padding(18, 16, 18, 16) | SurfaceCard{.border = Border{theme.line}} | key("usual-day-card");
  }

  std::vector<std::shared_ptr<const WeekdayProfile>> weekdays_;
  int selected_ = 0;  // Nothing chosen yet: the first weekday shown.
};

}  // namespace

StatePtr UsualDayCard::createState() { return std::make_unique<UsualDayCardState>(); }

QString quarterHourClock(int slot) { return formatClock(slot * 15, ClockStyle::padded); }

}  // namespace tavi
