#include <benchmark/benchmark.h>

#include "app/design/design.h"
#include "app/screens/common/testing/card_benches.h"
#include "app/screens/dashboard/signals/demand_card.h"
#include "app/screens/dashboard/signals/friction_panel.h"
#include "app/screens/dashboard/signals/run_heading_card.h"
#include "app/screens/dashboard/signals/sleep_panels.h"
#include "app/screens/dashboard/signals/zone_map_panel.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

struct HeavyUser : ScreenRig {
  HeavyUser() { becomeHeavyUser(); }
};

HeavyUser& heavyUser() {
  static HeavyUser rig;
  return rig;
}

// The year's hours, one reading an hour of the last quarter.
DayFrictionSummary quarterOfHours(Date today) {
  std::vector<HourlyFrictionReading> readings;
  for (int day = 0; day < 91; ++day) {
    for (int hour = 8; hour < 20; ++hour) {
      readings.push_back({.at = today.plusDays(-day).at(hour),
                          .live = true,
                          .retryStorms = (day + hour) % 5 == 0 ? 1 : 0,
                          .contextPeak = (hour % 3) * 0.4});
    }
  }
  return {.friction = buildHourlyFriction(readings)};
}

NightBeforeRows sevenNights(Date today) {
  NightBeforeRows week{.range = SleepRange{6.4, 7.9}};
  int night = 0;
  for (const Date day : sevenDaysEnding(today)) {
    ++night;
    week.rows.push_back({day, 6.5 + night * 0.2, night * 3, night % 2 ? std::optional(night) : std::nullopt});
  }
  return week;
}

// The piece as the dashboard builds it from the heavy user's record, and its frame.
std::function<Widget()> piece(const std::string& name) {
  HeavyUser& rig = heavyUser();
  const Date today = rig.clock.today();
  if (name == "zones") {
    return [&rig, today] {
      return ZoneMapPanel::of(rig->checkIns().earliestFirst(), DashboardRange::year, today,
                              rig->readings().moodReadingDetail());
    };
  }
  if (name == "demand") {
    return [] { return DemandCard{.availability = DemandAvailability::pending}; };
  }
  if (name == "friction") {
    return [summary = quarterOfHours(today)] { return FrictionByHourPanel{summary}; };
  }
  if (name == "night_before") {
    return [week = sevenNights(today)] { return NightBeforePanel{week}; };
  }
  if (name == "sleep_range") {
    return [nights = sevenNights(today).nights()] { return SleepRangePanel{nights}; };
  }
  return [today] {
    return RunHeadingCard{.run = {today.plusDays(-4), today, 5, 640, 200, 120},
                          .declaredPush = DeclaredPush{"ship the export", today.plusDays(-3), today.at(9)},
                          .daysOverdue = 3};
  };
}

const char* const kPieces[] = {"zones", "demand", "friction", "night_before", "sleep_range", "run_heading"};

void signals_card_frame_warm(benchmark::State& state) {
  card_benches::frameWarm(state, heavyUser(), piece(kPieces[state.range(0)]));
  state.SetLabel(kPieces[state.range(0)]);
}
BENCHMARK(signals_card_frame_warm)->DenseRange(0, std::size(kPieces) - 1)->Unit(benchmark::kMillisecond);

void signals_card_paint(benchmark::State& state) {
  card_benches::paint(state, heavyUser(), piece(kPieces[state.range(0)]));
  state.SetLabel(kPieces[state.range(0)]);
}
BENCHMARK(signals_card_paint)->DenseRange(0, std::size(kPieces) - 1)->Unit(benchmark::kMillisecond);

void signals_cards_at_rest(benchmark::State& state) {
  Widgets all;
  for (const char* name : kPieces) all.push_back(piece(name)());
  card_benches::atRest(state, heavyUser(), std::move(all));
}
BENCHMARK(signals_cards_at_rest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavi
