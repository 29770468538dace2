#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/metrics/records/project_constellation.h"

// The imported history as a night sky: each session a star, left to right by when it happened across the record,
// by its hour of the day from 05:00 to 23:00, sized by its prompts; the first seven projects joined into
// constellations; days with edits and no session as ticks on the time axis. Positions are fractions and hours, so
// that any painter can map them to its own box.
namespace tavi {

struct SkyStar {
  double x = 0;     // 0 at the start of the record's window, 1 at its end.
  double hour = 5;  // The local clock time of the session's `at`, clamped to 5..23.
  double radius = 1.1;
  bool late = false;  // It ran past 7 pm (HistoricalSession::reachedEvening).
  std::optional<QString> projectKey;
};

// Two sessions of one project that followed each other closely; `from` is the earlier star.
struct SkyEdge {
  int from = 0;
  int to = 0;
};

struct SkyConstellation {
  QString label;  // "UNNAMED" for a project without a name; long names cut on whole characters.
  double x = 0;
  double hour = 0;
  QString projectKey;
  bool unnamed = false;
  std::vector<int> members;  // Star indexes, increasing.
};

struct SkyLayout {
  std::vector<SkyStar> stars;  // One for each session, in the order given.
  std::vector<SkyEdge> edges;
  std::vector<SkyConstellation> constellations;  // At most seven, in the projects' order.
  std::vector<double> editDays;                  // Positions 0..1 of days with edits and no session.
  std::map<QString, double> projectDepth;        // −1..1 for each drawn project, for the sky's sway.

  bool empty() const { return stars.empty(); }
};
using RevealSky = SkyLayout;

inline constexpr int kSkyProjectLimit = 7;
inline constexpr double kSkyFirstHour = 5;
inline constexpr double kSkyLastHour = 23;

// The first seven projects of the constellation.
std::span<const ProjectStar> skyProjects(const ProjectConstellation& projects);

// `from` and `to` widen the window to the record's first and last day; the sessions' own times widen it further.
SkyLayout layoutConstellations(std::span<const HistoricalSession> sessions, const ProjectConstellation& projects,
                               std::span<const Date> editDays = {}, std::optional<DateTime> from = {},
                               std::optional<DateTime> to = {});

// A label of at most `limit` characters: longer text keeps `limit` − 2 of them and "…". Characters are code points,
// so that a pair is never split.
QString skyLabel(const QString& name, int limit = 24);

}  // namespace tavi
