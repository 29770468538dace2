#include "app/account/sync/mood_history_sync.h"

#include "app/checkins/synced_check_ins.h"
#include "app/store/preferences.h"
#include "base/log.h"

namespace tavi {
namespace {

Error logged(Error error) {
  logLine("TaviController._syncMoodHistory failed: {}", error.message);
  return error;
}

constexpr int kPageSize = 200;

}  // namespace

QueryParameters MoodHistorySync::nextPageQuery() const {
  constexpr Duration kFirstReach = elapsedDays(30);
  const DateTime now = clock_.now();
  QueryParameters query{{"toDate", now.toIso()}, {"limit", QString::number(kPageSize)}};
  if (const auto cursor = Preferences(settings_).readMoodHistoryCursor()) {
    query.emplace_back("cursor", *cursor);
  } else {
    query.emplace_back("fromDate", (now - kFirstReach).toIso());
  }
  return query;
}

Task<Result<>> MoodHistorySync::pullPage(Keep keep) {
  const auto answer = co_await api_.get("/api/Mood/history", nextPageQuery());
  if (!answer) co_return logged({describeErrorKind(answer.error())});
  // All that came is kept, also past the size asked for: a page cut short without a cursor would come back whole on
  // the next pass, and its rest would never be reached.
  const MoodHistoryPage page = parseMoodHistoryPage(*answer);
  if (!page.checkIns.empty()) {
    if (const Result<> kept = keep(page.checkIns); !kept) co_return logged(kept.error());
  }
  if (page.nextCursor) Preferences(settings_).setMoodHistoryCursor(*page.nextCursor);
  co_return {};
}

Task<ApiResult<void>> MoodHistorySync::upload(CheckIn checkIn) {
  co_return withoutBody(co_await api_.post("/api/Mood/record", checkInUploadBody(checkIn)));
}

}  // namespace tavi
