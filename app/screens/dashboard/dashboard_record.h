#pragma once

#include "app/screens/dashboard/dashboard_piece.h"

// Where the record's cards and panels stand on the Dashboard, and what each is given.
namespace tavi {

// One reflection card for each pair of readings that has moved apart.
Widget reflectionQuestionCards(const DashboardBuild& build);

// What Holding and Dispatch come to over the whole import, for the 7 days.
Widget flightPlatesPanel(const DashboardBuild& build);
// The work in a meeting's wake, for the 30 days and the quarter.
Widget meetingsDayPanel(const DashboardBuild& build);
// The year range's record as chapters.
Widget recordChaptersPanel(const DashboardBuild& build);
// The range's sessions by project.
Widget projectsMapPanel(const DashboardBuild& build);
// The quarter's and the year's direction of each metric.
Widget trendRowsPanel(const DashboardBuild& build);
// The 30 days against the 30 before.
Widget whatChangedPanel(const DashboardBuild& build);
// The 30-day range's year in the user's own answers.
Widget yearLookPanel(const DashboardBuild& build);

}  // namespace tavi
