#pragma once

#include <array>

#include "app/readings/patterns/dashboard/dashboard_model.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The four state cards of a range, side by side from 760 of width on, else two by two.
struct StateCardsPanel {
  DashboardModel model;
  Callback cardAction;  // What a card offers while its reading is still learning: the way to a check-in.

  Widget build(Context& context) const;
};

// Best window, Cognitive load, Recovery signal, Protection.
std::array<const GaugeReading*, 4> stateCardsOf(const DashboardModel& model);

// Columns for the panel's width, and the width that each card has for its content.
int stateCardColumns(double width);
double stateCardContentWidth(double width);
// The trend line's width: none below 170 of content, else 28% of it within 56..140.
double stateCardSparkWidth(double contentWidth);

// One reading: its name, value, a dot with a line of detail, the trend, and an explanation on hover. While the reading
// is learning it is muted and wears the badge.
struct StateCard {
  GaugeReading card;
  Callback cardAction;
  double contentWidth = 0;

  static StatePtr createState();
};

struct LearningBadge {
  Widget build(Context& context) const;
};

// The explanation of a reading by its title; empty for one that is not of the four.
QString stateCardExplanation(const QString& title);

}  // namespace tavi
