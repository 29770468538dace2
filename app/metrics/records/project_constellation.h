#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/model/historical_session.h"

// The imported sessions grouped by project. A month is named by its first day.
namespace tavi {

class WorkContextDirectory;

// What the constellation asks about projects. Labels with one digest are one project.
struct ProjectDirectory {
  std::function<std::optional<QString>(const QString& label)> digestFor;
  std::function<std::optional<QString>(const QString& digest)> nameFor;

  // Refers to `contexts`, which must outlive it.
  static ProjectDirectory of(const WorkContextDirectory& contexts);
  // Every label that is not blank is a project of its own.
  static ProjectDirectory labelKeyed();
};

struct ProjectStar {
  QString key;                  // The digest.
  std::optional<QString> name;  // Never empty.
  int sessions = 0;
  Date firstDay;
  Date lastDay;
  std::map<Date, int> monthCounts;
  int eveningSessions = 0;  // That ran past 7 pm (HistoricalSession::reachedEvening).
  std::map<Date, int> eveningMonthCounts;
  std::int64_t activeMinutes = 0;
  int measuredSessions = 0;
};

// Two months or more that one project led.
struct ProjectEra {
  std::optional<QString> name;
  Date firstMonth;
  Date lastMonth;
  int leaderSessions = 0;
  int totalSessions = 0;

  bool operator==(const ProjectEra&) const = default;
};

// A month in which one project ran past 7 pm far more often than the others.
struct EveningStandout {
  std::optional<QString> name;
  Date month;
  int eveningSessions = 0;
  int sessions = 0;
  int othersEveningSessions = 0;
  int othersSessions = 0;

  bool operator==(const EveningStandout&) const = default;
};

struct ProjectConstellation {
  std::map<QString, QString> keyByLabel;
  std::vector<ProjectStar> stars;  // Most sessions first, then by first session.
  int ungroupedSessions = 0;
  std::vector<ProjectEra> eras;  // In order. Like the standout, only with two stars or more.
  std::optional<EveningStandout> eveningStandout;

  int namedStarCount() const;
  int unnamedStarCount() const { return int(stars.size()) - namedStarCount(); }
};

ProjectConstellation buildProjectConstellation(std::span<const HistoricalSession> sessions,
                                               const ProjectDirectory& directory = ProjectDirectory::labelKeyed());

}  // namespace tavi
