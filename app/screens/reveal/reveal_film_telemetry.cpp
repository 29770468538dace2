#include "app/screens/reveal/reveal_film_telemetry.h"

#include "app/account/usage/usage_analytics.h"

namespace tavi {

void FilmMomentLog::begin(DateTime now, int index, TelemetryRevealMoment moment) { open_ = Open{now, index, moment}; }

void FilmMomentLog::end(UsageAnalytics& usage, const FilmRun& run, DateTime now, TelemetryRevealExit exit) {
  if (!open_) return;
  const Open open = *std::exchange(open_, std::nullopt);
  const auto dwell = std::chrono::duration_cast<std::chrono::milliseconds>(now - open.startedAt);
  usage.track(TelemetryEvent::revealMoment, {{"moment", kTelemetryRevealMoments.id(open.moment)},
                                             {"moment_index", open.index},
                                             {"dwell_ms", std::int64_t(dwell.count())},
                                             {"left_by", kTelemetryRevealExits.id(exit)},
                                             {"entry", kTelemetryRevealEntries.id(run.entry)},
                                             {"reveal_id", run.revealId}});
}

void FilmMomentLog::relabel(int index, TelemetryRevealMoment moment) {
  if (open_) open_ = Open{open_->startedAt, index, moment};
}

void trackFilmShareOpened(UsageAnalytics& usage) {
  usage.track(TelemetryEvent::shareOpened, {{"surface", "reveal_cards"}, {"insight_type", "import_reveal_sheet"}});
}

}  // namespace tavi
