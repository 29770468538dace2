#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/metrics/live_projects.h"
#include "app/model/day_records.h"
#include "app/model/work_experiment.h"

// The last four weeks in five short sections, each drawn only from what the user said or did.
namespace tavi {

enum class WorkMapAvailability { ready, notCollected, heldQuiet };

template <class Value>
struct WorkMapSection {
  WorkMapAvailability availability = WorkMapAvailability::heldQuiet;
  std::optional<Value> value;  // When ready.
  QString reason;              // A code, when not collected.
};

struct WorkMapReadings {
  int count = 0;
  double meanConfidence = 0;
  double meanClarity = 0;

  QString line() const;
};

struct RecurringTrigger {
  WorkTriggerSignal signal;
  int count = 0;

  QString line() const;
};

// How one offered remedy was taken up.
struct RemedyTally {
  QString slug;
  int offered = 0;
  int tried = 0;
  int declined = 0;
  std::vector<WorkVerdict> verdicts;

  QString line() const;
};

QString workMapProjectLine(const RecurringLiveProject& project);

struct WorkMap {
  static constexpr int kDays = 28;

  WorkMapSection<std::vector<SessionIntention>> intentions;  // The newest five.
  WorkMapSection<WorkMapReadings> readings;
  WorkMapSection<std::vector<RecurringLiveProject>> projects;
  WorkMapSection<std::vector<RecurringTrigger>> keptComingUp;
  WorkMapSection<std::vector<RemedyTally>> tried;
};

// Borrowed for the call.
struct WorkMapInputs {
  bool heldQuiet = false;  // The care service has asked for quiet, which holds back the two sections on experiments.
  std::span<const WorkExperiment> history;
  std::span<const SessionIntention> intentions;
  std::span<const WorkSelfReport> selfReports;
  std::span<const RecurringLiveProject> projects;  // From `recurringLiveProjects`.
};

WorkMap buildWorkMap(const WorkMapInputs& inputs, DateTime now);

}  // namespace tavi
