#pragma once

#include "app/studies/initiatives.h"
#include "ui/core/widget.h"

namespace tavi {

QString initiativeDirectionLabel(const QString& direction);
QString initiativeOutcomeLabel(const QString& outcome);
// The lines of a scored result, the last of which says what it covers.
QStringList initiativeResultLines(const InitiativeResult& result);

// The changes that the user's organisation offers them, each of which they may adopt as their own plan. It reads
// them when it is first shown, and shows nothing while the user is in no organisation.
struct InitiativesSection {
  InitiativesModel& model;

  static StatePtr createState();
};

struct InitiativeCard {
  const Initiative& initiative;
  bool noLongerListed = false;

  static StatePtr createState();
};

}  // namespace tavi
