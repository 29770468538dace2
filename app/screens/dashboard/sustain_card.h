#pragma once

#include "app/model/dashboard_range.h"
#include "app/model/sustain_axis.h"
#include "app/screens/dashboard/dashboard_piece.h"
#include "base/task.h"
#include "ui/core/widget.h"

namespace tavi {

// The sustain panel: the five axes of the range over their baseline, drawn as a pentagon and listed with their values,
// how many of the five are live, and why the first dark one is dark. Choosing an axis explains it beside its point.
struct SustainCard {
  DashboardRange range = DashboardRange::week;
  Callback onTurnOnSync;  // Shown only where some screen has the switch.
  Callback onConnectTool;

  static StatePtr createState();
};

Widget sustainPanel(const DashboardBuild& build);

// Pulses its child every 1.4 s while the app is in front, unless motion is reduced; it stops where it stands otherwise.
struct SustainBaselinePulse {
  Widget child;

  static StatePtr createState();
};

// What an axis reads, in the words of the explainer.
QString sustainAxisExplainer(SustainAxis axis);

// Introduces the five dimensions with the sample pentagon. True when the user goes on; false or nothing otherwise.
Future<std::optional<bool>> showSustainIntro(Context& context);

}  // namespace tavi
