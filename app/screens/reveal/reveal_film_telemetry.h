#pragma once

#include <optional>

#include "app/model/reveal_moment.h"
#include "app/model/telemetry_vocabulary.h"
#include "base/date_time.h"

// What the film reports of itself: each moment shown, and the share sheet opened over it.
namespace tavi {

class UsageAnalytics;

// Which showing of the film a moment belongs to.
struct FilmRun {
  TelemetryRevealEntry entry = TelemetryRevealEntry::timeline;
  QString revealId;
};

// The moment on screen, timed from when it began. Each moment shown is reported once, when it ends.
class FilmMomentLog {
 public:
  void begin(DateTime now, int index, TelemetryRevealMoment moment);
  // Reports the moment on screen as left by `exit`; nothing when none is open.
  void end(UsageAnalytics& usage, const FilmRun& run, DateTime now, TelemetryRevealExit exit);
  // The moment on screen keeps its start, under its new place.
  void relabel(int index, TelemetryRevealMoment moment);

 private:
  struct Open {
    DateTime startedAt;
    int index = 0;
    TelemetryRevealMoment moment = TelemetryRevealMoment::film;
  };
  std::optional<Open> open_;
};

void trackFilmShareOpened(UsageAnalytics& usage);

}  // namespace tavi
