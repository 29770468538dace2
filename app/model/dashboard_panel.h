#pragma once

#include "base/enum_table.h"

namespace tavi {

// Every panel of the dashboard's grid, in the grid's order. The id is what a reaction records; the label is how the app
// speaks of the panel.
enum class DashboardPanel {
  sustainPentagon,
  taviMap,
  asks,
  loopDeck,
  weekWord,
  datedWeek,
  flightPlates,
  whereTheWeekWent,
  leveragePerPrompt,
  nothingPaired,
  demandGauge,
  unprecedentedStretch,
  demandRetrospective,
  loadPrediction,
  stateCards,
  flowZones,
  moodField,
  divergences,
  weekStacked,
  nightBefore,
  modelledYear,
  constellations,
  trendRows,
  whatChanged,
  datedBird,
  lateThreads,
  workMap,
  experimentHistory,
  frictionClock,
  wasteCounted,
  meetingAdjacency,
  regimeChanges,
  eraBand,
  importedReceipts,
};

inline constexpr auto kDashboardPanels = enumTable<DashboardPanel>({
    {DashboardPanel::sustainPentagon, "sustainPentagon", "Sustain"},
    {DashboardPanel::taviMap, "taviMap", "Tavi map"},
    {DashboardPanel::asks, "asks", "the questions at the top"},
    {DashboardPanel::loopDeck, "loopDeck", "Noticed"},
    {DashboardPanel::weekWord, "weekWord", "the week's word"},
    {DashboardPanel::datedWeek, "datedWeek", "the week in flight"},
    {DashboardPanel::flightPlates, "flightPlates", "Holding and Dispatch"},
    {DashboardPanel::whereTheWeekWent, "whereTheWeekWent", "where the week went"},
    {DashboardPanel::leveragePerPrompt, "leveragePerPrompt", "machine work per prompt"},
    {DashboardPanel::nothingPaired, "nothingPaired", "the nothing-paired row"},
    {DashboardPanel::demandGauge, "demandGauge", "the demand band"},
    {DashboardPanel::unprecedentedStretch, "unprecedentedStretch", "the long stretch"},
    {DashboardPanel::demandRetrospective, "demandRetrospective", "the demand read"},
    {DashboardPanel::loadPrediction, "loadPrediction", "the week's load prediction"},
    {DashboardPanel::stateCards, "stateCards", "the four state cards"},
    {DashboardPanel::flowZones, "flowZones", "Flow zones"},
    {DashboardPanel::moodField, "moodField", "the mood field"},
    {DashboardPanel::divergences, "divergences", "two things moving apart"},
    {DashboardPanel::weekStacked, "weekStacked", "The week, by day"},
    {DashboardPanel::nightBefore, "nightBefore", "The night before"},
    {DashboardPanel::modelledYear, "modelledYear", "the modelled band"},
    {DashboardPanel::constellations, "constellations", "the projects map"},
    {DashboardPanel::trendRows, "trendRows", "Where each one is heading"},
    {DashboardPanel::whatChanged, "whatChanged", "What changed"},
    {DashboardPanel::datedBird, "datedBird", "the kept bird"},
    {DashboardPanel::lateThreads, "lateThreads", "late threads"},
    {DashboardPanel::workMap, "workMap", "the work map"},
    {DashboardPanel::experimentHistory, "experimentHistory", "what you've tried"},
    {DashboardPanel::frictionClock, "frictionClock", "the friction clock"},
    {DashboardPanel::wasteCounted, "wasteCounted", "retries and compactions"},
    {DashboardPanel::meetingAdjacency, "meetingAdjacency", "after meetings"},
    {DashboardPanel::regimeChanges, "regimeChanges", "What shifted"},
    {DashboardPanel::eraBand, "eraBand", "the year as chapters"},
    {DashboardPanel::importedReceipts, "importedReceipts", "the imported receipts"},
});

// The user's quick verdict on a panel. The label is the reaction's tooltip.
enum class PanelReaction { up, down, unclear };

inline constexpr auto kPanelReactions = enumTable<PanelReaction>({
    {PanelReaction::up, "up", "This is useful"},
    {PanelReaction::down, "down", "This isn't useful"},
    {PanelReaction::unclear, "unclear", "I don't follow this"},
});

}  // namespace tavi
