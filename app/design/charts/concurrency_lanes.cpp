#include "app/design/charts/concurrency_lanes.h"

#include <numeric>

#include "app/design/theme.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr Color kDarkBackdrop = Color::rgb(0x020210);
constexpr Duration kShortestAxis = 4h;
constexpr int kMostLanesShown = 11;
constexpr double kMargin = 9;
constexpr double kWidestPitch = 4;
constexpr double kShortestArrow = 3;

void paintLanes(Canvas& canvas, QSizeF size, const std::vector<SessionSpan>& sessions, Color ink) {
  if (sessions.empty()) return;
  const DateTime first = minBy(sessions, &SessionSpan::start)->start;
  const Duration axis = std::max(maxBy(sessions, &SessionSpan::end)->end - first, kShortestAxis);
  const auto xOf = [&](DateTime at) {
    return kMargin + (size.width() - 2 * kMargin) * double(inSeconds(at - first)) / double(inSeconds(axis));
  };

  const std::vector<int> lanes = assignConcurrencyLanes(sessions);
  const int lastLane = std::min(*maxBy(lanes), kMostLanesShown - 1);
  const double pitch = lastLane == 0 ? 0 : std::min(kWidestPitch, (size.height() - 2 * kMargin) / lastLane);
  const double top = (size.height() - pitch * lastLane) / 2;

  const Paint pen = stroked(ink.withAlpha(0.78), 1.3, Cap::round);
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const double y = top + pitch * std::min(lanes[i], lastLane);
    const double tail = xOf(sessions[i].start);
    const double tip = std::max(xOf(sessions[i].end), tail + kShortestArrow);
    canvas.drawLine({tail, y}, {tip, y}, pen);
    canvas.drawPath(Path::polyline({{tip - 2.2, y - 1.8}, {tip, y}, {tip - 2.2, y + 1.8}}), pen);
  }
}

}  // namespace

std::vector<int> assignConcurrencyLanes(std::span<const SessionSpan> sessions) {
  std::vector<std::size_t> byStart(sessions.size());
  std::iota(byStart.begin(), byStart.end(), 0);
  sortBy(byStart, [&](std::size_t i) { return sessions[i].start; });

  std::vector<int> lanes(sessions.size());
  std::vector<DateTime> laneEnds;
  for (const std::size_t i : byStart) {
    auto free = std::ranges::find_if(laneEnds, [&](DateTime end) { return end <= sessions[i].start; });
    if (free == laneEnds.end()) free = laneEnds.emplace(free);
    *free = sessions[i].end;
    lanes[i] = int(free - laneEnds.begin());
  }
  return lanes;
}

int concurrencyPeak(std::span<const SessionSpan> sessions) {
  return sessions.empty() ? 0 : std::ranges::max(assignConcurrencyLanes(sessions)) + 1;
}

Widget ConcurrencyLanes::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Color backdrop = theme.isDark() ? kDarkBackdrop : theme.ink.withAlpha(0.06);
  const QString label =
      forCount(sessions.size(), "1 session",
               fmt("{} sessions, up to {} running at once", sessions.size(), concurrencyPeak(sessions)));
  return CustomPaint{.painter = [sessions = sessions, ink = theme.ink](
                                    Canvas& canvas, QSizeF size) { paintLanes(canvas, size, sessions, ink); }} |
         Box{.width = side, .height = side, .color = backdrop, .radius = 8} | announcedAs(label);
}

}  // namespace tavi
