#pragma once

#include <optional>

#include "app/model/work_experiment.h"

// An aim: one small change of working rhythm that the user commits to for a while.
namespace tavi {

enum class CommittedChangeKind { startEarlier, stopEarlier, fewerProjects, longerStretches };

struct CommittedChangeKindRow {
  CommittedChangeKind value;
  const char* id;
  const char* label;
  const char* reviewMetric;
  const char* remedySlug;
};

inline constexpr auto kCommittedChangeKinds = enumTable<CommittedChangeKind, CommittedChangeKindRow>({
    {CommittedChangeKind::startEarlier, "start_earlier", "Start earlier", "first prompt hour", ""},
    {CommittedChangeKind::stopEarlier, "stop_earlier", "Stop before seven", "after-hours share",
     "close-the-loop-by-eight"},
    {CommittedChangeKind::fewerProjects, "fewer_projects", "Fewer projects in a day", "projects on the median day",
     "sequence-the-plan"},
    {CommittedChangeKind::longerStretches, "longer_stretches", "Longer unbroken stretches", "longest unbroken block",
     "protect-one-morning"},
});

// Null for an aim that no remedy serves.
const WorkRemedy* remedyForCommittedChange(CommittedChangeKind kind);

// "You chose: start earlier."
QString describeCommittedChange(CommittedChangeKind kind);

// The remedy and its baseline, seeded when an aim is committed.
struct CommittedChangeRecord {
  QString remedySlug;
  CommittedChangeKind kind = CommittedChangeKind::startEarlier;
  QString weekKey;  // The day key of the commit week's Monday.
  WorkTargetMetric metric = WorkTargetMetric::commitsPerDay;
  double baselineValue = 0;
  QString baselineWindow;
  int baselineDaysRead = 0;

  Json toJson() const;
  static std::optional<CommittedChangeRecord> fromJson(const Json& json);

  bool operator==(const CommittedChangeRecord&) const = default;
};

// The aim that the user holds, as the settings file keeps it.
struct CommittedAim {
  CommittedChangeKind kind = CommittedChangeKind::startEarlier;
  std::optional<DateTime> returnDate;  // When it is first read back.
  std::optional<DateTime> keptAt;
  std::optional<DateTime> reviewedAt;
  std::optional<CommittedChangeRecord> seededMove;

  // Also true for an aim without a return date.
  bool returnReached(Date today) const;
  // The return date has come and the aim has not been reviewed since.
  bool isDue(Date today) const;
  // The return date while it lies ahead, and then each coming Monday.
  std::optional<Date> nextReading(Date today) const;

  // The aim in the settings, which `valueOf` reads by key; nothing when none is held.
  static std::optional<CommittedAim> fromSettings(const std::function<Json(const QString& key)>& valueOf);
  // The settings that hold the aim, by key. Without an aim all are null.
  static JsonObject toSettings(const std::optional<CommittedAim>& aim);

  bool operator==(const CommittedAim&) const = default;
};

}  // namespace tavi
