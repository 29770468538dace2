#pragma once

#include <array>
#include <vector>

#include "app/import/imported_history.h"

// The rows in which imported sessions and days are shown to agents.
namespace tavi {

// A session with what its store's document says was counted. A figure that was not counted is left out of a row.
struct ImportedSessionView {
  ImportedSessionView(const ImportedHistory& history, const HistoricalSession& session,
                      std::optional<QString> projectDigest);

  const HistoricalSession& session;
  std::optional<QString> projectDigest;
  bool stoppedRunsCounted = false;
  bool failuresCounted = false;
  bool compactionsCounted = false;

  Json toJson() const;
};

// The most sessions in flight at once on each day of a history, as that day's week lane record gives it. A history
// never changes, so this is one of its memos and may be made on any thread.
class WorkDayPeaks {
 public:
  explicit WorkDayPeaks(const ImportedHistory& history);

  int on(Date day) const;  // 0 on a day without lanes.

 private:
  Date first_;              // The Monday of the first active day's week.
  std::vector<int> peaks_;  // From it, a day at a time.
};

// What the sessions add up to on one day.
class WorkDayTally {
 public:
  void addDay(const ImportedSessionView& view, const SessionDay& day);
  // Tokens are not logged by day, and go whole to the day on which their session ended.
  void addTokens(const HistoricalSession& session);

  JsonObject row(Date date, int peakInFlight, bool withHours) const;

 private:
  using Total = std::optional<std::int64_t>;
  using Hours = std::optional<std::array<std::int64_t, 24>>;

  // Each once, in the order first added: a day has few of each.
  std::vector<const HistoricalSession*> sessions_;
  std::vector<QString> models_;
  std::vector<QString> projects_;
  std::int64_t prompts_ = 0;
  Total activeMinutes_, handsOnMinutes_, supervisingMinutes_, stoppedRuns_;
  Total written_, takenInNew_, reRead_;
  Hours toolCallHours_, failureHours_, compactionHours_;
};

}  // namespace tavi
