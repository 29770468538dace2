#pragma once

#include <span>

#include "app/model/dashboard_panel.h"
#include "app/screens/dashboard/dashboard_piece.h"

namespace tavi {

// The card stack, top to bottom: what is new, care, the asks, the day so far, the week notice, then the week's demand,
// workload, the week in flight, the move you set, reflection questions, the run's heading and organisation questions;
// last, the request for care with the crisis lines, which is there in every state.
std::span<const DashboardPiece> dashboardCardStack();

struct DashboardPanelSlot {
  DashboardPanel panel;
  DashboardPiece build;
  const char* about;  // What the panel reads, for someone who does not follow it.
};

// The panel grid, in `DashboardPanel` order. Each panel decides for itself in which ranges it shows.
std::span<const DashboardPanelSlot> dashboardPanels();

}  // namespace tavi
