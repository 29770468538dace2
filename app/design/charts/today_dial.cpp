#include "app/design/charts/today_dial.h"

#include "app/design/theme.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kStripHeight = 26;
constexpr double kMarkRadius = 3;

class TodayDialState final : public State<TodayDial> {
  void init() override { followReading(); }

  void didUpdate(const TodayDial& previous) override {
    if (previous.firstDay != widget().firstDay) growth_.restart();
    if (previous.reading != widget().reading) followReading();
  }

  void followReading() { widget().reading ? pulse_.repeat() : pulse_.setValue(0); }

  Widget build(Context& context) override {
    const TodayDial& dial = widget();
    if (!dial.firstDay || *dial.firstDay > dial.today) return {};
    const Theme& theme = Theme::of(context);
    const Widget days =
        CustomPaint{.painter = [this, &theme](Canvas& canvas, QSizeF size) { paintDays(canvas, size, theme); },
                    .repaint = &growth_};
    const Widget now =
        CustomPaint{.painter = [this, &theme](Canvas& canvas, QSizeF size) { paintToday(canvas, size, theme); },
                    .repaint = &pulse_};
    return Column{.gap = 6}({
        Row{}({days | expanded(), now | width(2 * kMarkRadius)}) | height(kStripHeight),
        Row{.justify = Justify::spaceBetween}({
            Text{formatShortDate(*dial.firstDay), theme.monoLabel()},
            Text{"today", theme.monoLabel()},
        }),
    });
  }

  void paintDays(Canvas& canvas, QSizeF size, const Theme& theme) const {
    const TodayDial& dial = widget();
    const double floor = size.height() - kMarkRadius;
    canvas.drawLine({0, floor}, {size.width(), floor}, stroked(theme.line));
    const auto* const busiest = maxBy(dial.countsByDay, [](const auto& entry) { return entry.second; });
    const double pitch = size.width() / (dial.today - *dial.firstDay + 1);
    const double grown = Curve::easeOutCubic(growth_.value());
    for (const auto& [day, count] : dial.countsByDay) {
      if (count <= 0 || day < *dial.firstDay || day > dial.today) continue;
      const double x = (day - *dial.firstDay + 0.5) * pitch;
      const double tall = grown * (3 + (floor - 3) * std::sqrt(double(count) / busiest->second));
      canvas.drawLine({x, floor}, {x, floor - tall}, stroked(theme.inkSecondary, clampTo(pitch * 0.6, 1, 3)));
    }
  }

  void paintToday(Canvas& canvas, QSizeF size, const Theme& theme) const {
    const QPointF center(size.width() / 2, size.height() - kMarkRadius);
    const double t = pulse_.value();
    if (t > 0) canvas.drawCircle(center, kMarkRadius + 7 * t, stroked(theme.inkTertiary.faded(1 - t)));
    canvas.drawCircle(center, kMarkRadius, filled(theme.ink));
  }

  AnimationController growth_{*this, 1600ms, 1};
  AnimationController pulse_{*this, 2200ms};
};

}  // namespace

StatePtr TodayDial::createState() { return std::make_unique<TodayDialState>(); }

}  // namespace tavi
