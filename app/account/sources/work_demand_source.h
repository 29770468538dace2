#pragma once

#include <optional>

#include "app/account/calendar/calendar_event_reader.h"
#include "app/account/endpoints/telemetry_services.h"
#include "app/import/projects/work_contexts.h"
#include "app/readings/load/demand/day_chart_data.h"

namespace tavi {

// Gathers one day's demand for the day chart, from the account's tool telemetry and the user's calendar. It keeps
// nothing between calls and outlives its tasks. Its callers hold the Cloud sync grant.
struct WorkDemandSource {
  ToolTelemetryService& telemetry;
  WorkContextRegistry workContexts;
  CalendarEventReader* calendar = nullptr;

  // Nothing for a day without work. A failure is logged, and leaves out the calendar or the whole layer.
  Task<std::optional<DayChartData>> forDay(Date day) const;
};

}  // namespace tavi
