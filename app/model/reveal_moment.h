#pragma once

#include "base/enum_table.h"

namespace tavi {

// The scenes of the first-run reveal. A fact line names its scene by one, and so does a usage event.
enum class TelemetryRevealMoment {
  film,
  factWindow,
  factStores,
  factCadence,
  factEditDays,
  factActiveHours,
  factAfterHours,
  factHeaviestDay,
  factProjects,
  factEras,
  factEvenings,
  factConstellationHours,
  factDaysPlaced,
  factWeeksClimb,
  sky,
  closingQuestion,
  chronotypeBird,
  crossing,
  receipt,
  band,
  factWeekdayShape,
  noRecordStart,
  noRecordClose,
  factLongestStretch,
  askedDays,
};

inline constexpr auto kTelemetryRevealMoments = enumTable<TelemetryRevealMoment>({
    {TelemetryRevealMoment::film, "film"},
    {TelemetryRevealMoment::factWindow, "fact_window"},
    {TelemetryRevealMoment::factStores, "fact_stores"},
    {TelemetryRevealMoment::factCadence, "fact_cadence"},
    {TelemetryRevealMoment::factEditDays, "fact_edit_days"},
    {TelemetryRevealMoment::factActiveHours, "fact_active_hours"},
    {TelemetryRevealMoment::factAfterHours, "fact_after_hours"},
    {TelemetryRevealMoment::factHeaviestDay, "fact_heaviest_day"},
    {TelemetryRevealMoment::factProjects, "fact_projects"},
    {TelemetryRevealMoment::factEras, "fact_eras"},
    {TelemetryRevealMoment::factEvenings, "fact_evenings"},
    {TelemetryRevealMoment::factConstellationHours, "fact_constellation_hours"},
    {TelemetryRevealMoment::factDaysPlaced, "fact_days_placed"},
    {TelemetryRevealMoment::factWeeksClimb, "fact_weeks_climb"},
    {TelemetryRevealMoment::sky, "sky"},
    {TelemetryRevealMoment::closingQuestion, "closing_question"},
    {TelemetryRevealMoment::chronotypeBird, "chronotype_bird"},
    {TelemetryRevealMoment::crossing, "crossing"},
    {TelemetryRevealMoment::receipt, "receipt"},
    {TelemetryRevealMoment::band, "band"},
    {TelemetryRevealMoment::factWeekdayShape, "fact_weekday_shape"},
    {TelemetryRevealMoment::noRecordStart, "no_record_start"},
    {TelemetryRevealMoment::noRecordClose, "no_record_close"},
    {TelemetryRevealMoment::factLongestStretch, "fact_longest_stretch"},
    {TelemetryRevealMoment::askedDays, "asked_days"},
});

}  // namespace tavi
