#include "app/screens/dashboard/dashboard_stack.h"

#include "app/account/account_services.h"
#include "app/screens/dashboard/aims_pieces.h"
#include "app/screens/dashboard/dashboard_asks.h"
#include "app/screens/dashboard/dashboard_cards.h"
#include "app/screens/dashboard/dashboard_checks.h"
#include "app/screens/dashboard/dashboard_record.h"
#include "app/screens/dashboard/dashboard_signals.h"
#include "app/screens/dashboard/record/year_panels.h"
#include "app/screens/dashboard/sustain_card.h"
#include "app/screens/dashboard/week_pieces.h"
#include "app/screens/dashboard/work_pieces.h"
#include "app/screens/organisation/pulse_wave.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

// The survey wave that the user's organisation opened, unless it was put off for today.
Widget pulseOfferCard(const DashboardBuild& build) {
  return PulseOfferCard{build.controller.account().pulseOffer,
                        [](const PulseModule& module, Callback onStart, Callback onNotNow) -> Widget {
                          return OrganisationQuestionsCard{module, std::move(onStart), std::move(onNotNow)};
                        }};
}

constexpr DashboardPiece kCardStack[] = {
    whatsNewCards,   careOfferCard,     dashboardAskCards, daySoFarCard,   weekNoticeCard,          demandCard,
    weekDemandCards, weekWorkloadCards, weekInFlightCard,  moveYouSetCard, reflectionQuestionCards, runHeadingCard,
    pulseOfferCard,  careRequestCard,
};

constexpr DashboardPanelSlot kPanels[] = {
    {DashboardPanel::sustainPentagon, sustainPanel,
     "Five readings of whether this way of working can be kept up: how clear the work felt, how often you were in "
     "flow, how little your tools strained, how much say you had, and how you recovered. The filled shape is the range "
     "above; the outline is your usual, from the periods before it. An axis without enough evidence stays dark rather "
     "than guess."},
    {DashboardPanel::taviMap, dayStateMapPanel,
     "Each square is a day, coloured by how your check-ins said it went: clear, steady, strained, fragmented, or "
     "restored on a weekend. The five squares beside the grid are today's work blocks, which become today's square as "
     "you check in. Click a day to open it in the Timeline."},
    {DashboardPanel::flightPlates, flightPlatesPanel,
     "What the figures Holding and Dispatch come to across every session you imported: how long sessions waited on "
     "you, counted once a session, and how many sessions handed part of the work to helper agents."},
    {DashboardPanel::whereTheWeekWent, whereTheWeekWentPanel,
     "Your imported sessions' time, project by project: the solid part of each bar is the agent working, the light "
     "part the time you held the session. The projects are in order of time, which says nothing of what mattered."},
    {DashboardPanel::leveragePerPrompt, leveragePanel,
     "How many tool calls your coding agents made for each prompt you typed, one figure per tool, beside the same "
     "figure for the days before. More is not better or worse by itself; only you can say."},
    {DashboardPanel::stateCards, stateCardsPanel,
     "Four readings of your check-ins over the range: the hours where your strong check-ins cluster, how often strain "
     "shows up, whether rest keeps pace with it, and how often the time you protect held. A card that is still "
     "learning says how many more check-ins it needs."},
    {DashboardPanel::flowZones, flowZonesPanel,
     "Where your attention sat in the check-ins of the range, read only from the mood point you dropped and whether "
     "you named the block flow. Below, from your whole record: the part of the day in which named flow gathers, and "
     "what tends to be true when it does."},
    {DashboardPanel::weekStacked, weekByDayPanel,
     "Each night's sleep of the last seven, from your health data, set against your own usual range rather than any "
     "norm. A night without a reading is left blank."},
    {DashboardPanel::nightBefore, nightBeforePanel,
     "Each of the last seven nights' sleep above the next day's rework and compactions from your tools. It sets them "
     "side by side and says nothing of which moved which."},
    {DashboardPanel::modelledYear, yearLookPanel,
     "How each day of the record was expected to go, modelled from the days you said how they went: the band is the "
     "range the answer was likely to fall in, from best work at the top to rough at the bottom, and a dot marks a day "
     "you answered. It is your own answers, never a judgement of ours."},
    {DashboardPanel::constellations, projectsMapPanel,
     "The range's sessions as stars: left to right the calendar, top to bottom the time of day, joined by project. A "
     "run is a stretch of months that one project led. Names stay on this Mac."},
    {DashboardPanel::trendRows, trendRowsPanel,
     "Each of the four measures from your check-ins, week by week or month by month, and the way its line is "
     "heading. Below, the typical figures of the imported work over the same time, which say nothing of how it felt."},
    {DashboardPanel::whatChanged, whatChangedPanel,
     "Each measure from your check-ins over these 30 days against the 30 before, and the same for the typical figures "
     "of the imported work. A change under five points is counted as no change."},
    {DashboardPanel::datedBird, keptBirdPanel,
     "The bird you kept at the end of the first film, read back against your mornings since: first a count of the "
     "days that started as the bird says, then, from the first Monday after thirty days, whether it still holds."},
    {DashboardPanel::workMap, workMapPanel,
     "The last four weeks in your own words and moves: the goals you declared, your own readings of confidence and "
     "clarity, the projects your tools saw, the patterns behind the experiments offered, and how you took them up."},
    {DashboardPanel::experimentHistory, changesTriedPanel,
     "Every change you took on, newest first, with its measure before and the week after where there is one. On the "
     "longer ranges it counts how many of the measured ones moved the way you were aiming."},
    {DashboardPanel::frictionClock, frictionClockPanel,
     "Your tools' hourly telemetry over the range, folded into one day: how often each hour was watched, how often the "
     "context window passed 80%, and how many retry storms fell in it. A slashed hour was watched without counting "
     "that; a bare one was never watched."},
    {DashboardPanel::wasteCounted, failedCallsPanel,
     "At which hours of the day your agents' tool calls failed, and how many failed calls and compactions each week "
     "held, from your imported history. A failed call can be a retry or an experiment; the log cannot tell."},
    {DashboardPanel::meetingAdjacency, meetingsDayPanel,
     "The sessions that started within a quarter of an hour of a meeting ending, and the hours around them, set "
     "against the rest of the days your calendar was read for. It says nothing of which way it runs."},
    {DashboardPanel::eraBand, recordChaptersPanel,
     "The last twelve months of the imported record, a bar for each day's sessions. A line marks each arrival: the "
     "record's first day, a store or a project that first appeared, a project that led for a while. Tap a chip to "
     "open its day."},
    {DashboardPanel::importedReceipts, receiptsPanel,
     "The facts that the first look at your history told, over the whole record: what each says, the stores or the "
     "figures behind it, and how it was counted."},
};

}  // namespace

std::span<const DashboardPiece> dashboardCardStack() { return kCardStack; }
std::span<const DashboardPanelSlot> dashboardPanels() { return kPanels; }

}  // namespace tavi
