#include "app/design/design.h"
#include "app/metrics/dayfacts/day_activity.h"
#include "app/screens/day/bodies/day_bodies.h"
#include "base/lists.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kShownRepositories = 4;
constexpr double kEveryRepositoryWidth = 520;

struct RepoTimeRow {
  std::optional<QString> repository;
  std::optional<Duration> ownTime;
  int sessionCount = 0;
};

// Longest own time first.
std::vector<RepoTimeRow> repoTimeRows(const DayFacts& facts, bool rebuilt) {
  std::vector<RepoTimeRow> rows;
  for (const DayFactsSession& session : facts.sessions) {
    const auto inRepository = [&](const auto& entry) { return entry.repository == session.repository; };
    if (firstWhere(rows, inRepository)) continue;
    const auto sessions = filtered(facts.sessions, inRepository);
    RepoTimeRow row{.repository = session.repository, .sessionCount = int(sessions.size())};
    if (const DayFactsOwnTime* own = firstWhere(facts.own, inRepository)) {
      row.ownTime = own->time;
    } else if (!rebuilt) {
      row.ownTime = unionDuration(sessions);
    }
    rows.push_back(row);
  }
  sortByDescending(rows, [](const RepoTimeRow& row) { return row.ownTime.value_or(0s); });
  return rows;
}

Widget timeLine(std::optional<Duration> time, const QString& text, const Theme& theme) {
  return Row{.cross = Cross::baseline}({
      oneLine(time ? formatMinutes(*time, MinutesStyle::compact) : "—", theme.mono({.color = theme.ink})) | width(72),
      oneLine(text, theme.text.bodyMedium.withColor(theme.ink)) | expanded(),
  });
}

Widget agentRuntimeLine(const DayFacts& facts, const Theme& theme) {
  const Duration running = sumOf(facts.sessions, &DayFactsSession::agentTime);
  const Duration away = sumOf(facts.sessions, &DayFactsSession::awaitingTime);
  if (running <= 0s) return {};
  const QString text =
      away > 0s ? fmt("agents running, {} of it with you in another app", formatMinutes(away, MinutesStyle::compact))
                : "agents running";
  return timeLine(running, text, theme) | padding({.top = 4});
}

}  // namespace

Widget dayActivityBody(const DayDetailPanel& panel, const DayFacts& facts, const Theme& theme) {
  const bool rebuilt = facts.retro || panel.rebuiltFromImport;
  const QString header =
      fmt("{} · time, {}", formatWeekdayDayMonth(panel.day), rebuilt ? "rebuilt from import" : "from this Mac");
  const std::vector<RepoTimeRow> rows = repoTimeRows(facts, rebuilt);
  if (rows.empty() && panel.isToday) return stillGatheringTodayNote(theme, header);
  const auto repositoryLine = [&](const RepoTimeRow& row) {
    const QString label = row.repository.value_or("Outside a repository");
    return timeLine(row.ownTime, fmt("{}, {}", label, formatCount(row.sessionCount, "session")), theme);
  };
  return Column{}({
      metaLabelText(theme, header),
      Gap{8},
      when(rows.empty(), Text{"No sessions this day.", theme.text.bodyMedium}),
      RowsWithMore{
          .rows = each(rows, [&](const RepoTimeRow& row) { return repositoryLine(row) | padding({.bottom = 3}); }),
          .shown = kShownRepositories,
          .title = formatWeekdayDayMonth(panel.day) + " · every repository",
          .width = kEveryRepositoryWidth},
      agentRuntimeLine(facts, theme),
      spacer(),
      oneLine("Agent runtime is kept apart from your own time, always.", theme.text.bodySmall),
  });
}

}  // namespace tavi
