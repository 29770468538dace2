#pragma once

#include "app/studies/team_experiments.h"
#include "ui/core/widget.h"

namespace tavi {

// "Change: Down 2.1", "Change: None", "Change: No reading".
QString teamChangeText(const TeamExperimentResult& result);
// Nothing unless the window is low on recorded days.
QString teamLowCoverageText(const TeamResultWindow& window, const QString& side);
QString teamStatusLine(TeamExperimentReadState state, const std::vector<TeamExperiment>& visible, int unreadable);
QString teamWriteFailureText(const TeamWriteFailure& failure, std::optional<int> noteMaxLength);
// No share yet, a reading on both sides, and Owners to share it with.
bool teamCanShare(const TeamExperiment& experiment);

// The member's team experiments, with their own before and after, which they may share with the Owners and take back.
// It reads them when it is first shown.
struct TeamExperimentsSection {
  TeamExperimentsModel& model;

  static StatePtr createState();
};

struct TeamExperimentCard {
  const TeamExperiment& experiment;
  TeamExperimentsModel& model;
  std::function<void(const TeamExperiment&)> onShare;

  Widget build(Context& context) const;
  Widget shareArea(Context& context) const;
};

// The length of a note once the blanks at its ends are taken off, in UTF-16 units.
int trimmedLength(const QString& text);
// What a note field keeps of an edit: all of it within the limit or when it grows no longer, else as many whole
// characters of what was put in as fit.
QString limitTrimmedLength(const QString& before, const QString& after, int limit);

struct TeamShareDraft {
  TeamVerdict verdict = TeamVerdict::noDifference;
  QString disclosureShown;
  std::optional<QString> note;
};

// Who will see the result and what, a verdict and an optional note; no answer when kept to oneself.
struct TeamShareDialog {
  QStringList ownerNames;
  std::optional<int> noteMaxLength;
  std::optional<QString> initialNote;
  std::function<void(TeamShareDraft)> onShare;
  Callback onCancel;

  static StatePtr createState();
};

// Opens the dialog and shares what it answers.
Task<> openTeamShareDialog(Context& context, TeamExperimentsModel& model, TeamExperiment experiment);

}  // namespace tavi
