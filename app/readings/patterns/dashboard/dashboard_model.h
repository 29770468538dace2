#pragma once

#include <optional>
#include <set>
#include <span>
#include <vector>

#include "app/model/notice.h"
#include "app/readings/load/dashboard/gauges.h"
#include "app/readings/patterns/check_ins/metric_trends.h"
#include "app/readings/patterns/dashboard/next_move.h"

namespace tavi {

enum class HeadlineSource { synthesis, pattern, seeded };

struct DashboardHeadline {
  QString title;
  QString body;
  HeadlineSource source = HeadlineSource::seeded;
};

// What the dashboard shows of the user's check-ins for one range.
struct DashboardModel {
  DashboardRange range = DashboardRange::week;
  DashboardHeadline headline;
  GaugeReading bestWindow;
  GaugeReading cognitiveLoad;
  GaugeReading recovery;
  GaugeReading protection;
  int checkInCount = 0;
  std::optional<NextMove> nextMove;
  std::vector<MetricPeriodComparison> sinceMove;  // For the month only.
  std::vector<MetricTrend> trendRows;             // These two for the quarter and the year.
  std::vector<Inflection> inflections;
};

struct DashboardInputs {
  std::span<const CheckIn> checkIns;  // All of them, in any order.
  std::span<const Notice> notices;
  std::optional<AcceptedMove> lastMove;
  std::set<QString> respondedMoveTitles;  // Of this week.
  std::optional<QString> windowHint;      // What the imported history suggests while a tile is learning.
  std::optional<QString> protectionHint;
  const std::set<Date>* toolDays = nullptr;  // The days on which the user's tools recorded a session.
};

DashboardModel buildDashboardModel(const StartingModel& startingModel, const DashboardInputs& inputs,
                                   DashboardRange range, Date today);

}  // namespace tavi
