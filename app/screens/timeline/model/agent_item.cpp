#include "app/screens/timeline/model/agent_item.h"

#include "app/import/history_readings.h"
#include "app/metrics/history_index.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

void addMinutes(PresenceReading& reading, int handsOn, int supervising) {
  reading.handsOnMinutes = saturateToInt(std::int64_t(reading.handsOnMinutes) + std::max(0, handsOn));
  reading.supervisingMinutes = saturateToInt(std::int64_t(reading.supervisingMinutes) + std::max(0, supervising));
}

// The cross-store split counts overlapping sessions once, so it wins on the days that it covers.
std::map<Date, PresenceReading> presenceByDay(const ImportedHistory& history) {
  std::map<Date, PresenceReading> split;
  for (const ElapsedDay& entry : crossStoreDaySplit(history)) {
    addMinutes(split[entry.day], entry.handsOnMinutes, entry.agentSupervisingMinutes);
  }
  std::map<Date, PresenceReading> summed;
  for (const HistoricalSession& session : history.sessions()) {
    for (const SessionDay& entry : session.dayEntries()) {
      if (!entry.handsOnMinutes || !entry.agentSupervisingMinutes) continue;
      addMinutes(summed[entry.day], *entry.handsOnMinutes, *entry.agentSupervisingMinutes);
    }
  }
  split.merge(summed);
  return split;
}

// Nothing when two projects share the lead.
std::optional<QString> mainProjectLabel(const TimelineAgentItem& item) {
  std::map<QString, int> counts;
  for (const HistoricalSession& session : item.sessions) {
    if (session.hasProject()) ++counts[*session.projectLabel];
  }
  for (const HistoricalEditDay* edits : item.editDays) {
    if (nonBlank(edits->projectLabel)) ++counts[*edits->projectLabel];
  }
  const auto* leader = maxBy(counts, [](const auto& entry) { return entry.second; });
  if (!leader || countWhere(counts, [&](const auto& entry) { return entry.second == leader->second; }) > 1) return {};
  return leader->first;
}

}  // namespace

double PresenceReading::handsOnShare() const {
  const double total = double(handsOnMinutes) + supervisingMinutes;
  return total > 0 ? handsOnMinutes / total : 0;
}

QString PresenceReading::line() const {
  return fmt("{} holding · {} agent working · added, not elapsed",
             formatMinutes(handsOnMinutes, MinutesStyle::hoursAndMinutes),
             formatMinutes(supervisingMinutes, MinutesStyle::hoursAndMinutes));
}

QString TimelineAgentItem::titleLine() const {
  if (!sessions.empty()) return formatCount(std::ssize(sessions), "AI session");
  return formatCount(sumOf(editDays, &HistoricalEditDay::chatEditCount), "chat-authored edit");
}

QString TimelineAgentItem::detailLine(const ProjectNamer& nameOf) const {
  QStringList parts{"imported"};
  if (sessions.empty()) {
    parts.append("edit record only");
  } else if (firstWhere(sessions, &HistoricalSession::promptCount)) {
    const auto promptsOf = [](const HistoricalSession& session) { return session.promptCount.value_or(0); };
    parts.append(formatCount(sumOf(sessions, promptsOf), "prompt"));
  }
  if (const std::optional<QString> label = mainProjectLabel(*this)) parts.append(nameOf(*label).value_or(*label));
  return parts.join(" · ");
}

QStringList TimelineAgentItem::storeIds() const {
  QStringList ids;
  for (const HistoricalSession& session : sessions) ids.append(session.store);
  for (const HistoricalEditDay* edits : editDays) ids.append(edits->store);
  ids.removeDuplicates();
  sortBy(ids, historyStoreLabel);
  return ids;
}

QString TimelineAgentItem::toolsLabel() const {
  QStringList labels;
  for (const QString& id : storeIds()) labels.append(historyStoreLabel(id));
  return labels.isEmpty() ? "imported tool" : labels.join(", ");
}

std::vector<SessionSpan> TimelineAgentItem::sessionSpans() const {
  return mapped(sessions, [&](const HistoricalSession& session) {
    return SessionSpan{clampTo(session.startedAt.value_or(session.at), day.midnight(), session.at), session.at};
  });
}

std::vector<TimelineAgentItem> buildAgentItems(const ImportedHistory& history) {
  if (!history.isLoaded()) return {};
  std::map<Date, std::vector<const HistoricalEditDay*>> editsByWorkDay;
  for (const HistoricalSession& session : history.sessions()) editsByWorkDay.try_emplace(session.at.localDate());
  for (const HistoricalEditDay& edits : history.editDays()) editsByWorkDay[edits.date].push_back(&edits);

  const std::map<Date, PresenceReading> presence = presenceByDay(history);
  std::vector<TimelineAgentItem> items;
  for (auto& [day, edits] : editsByWorkDay) {
    items.push_back({day, HistoryIndex::of(history).sessionsOn(day), std::move(edits)});
    if (presence.contains(day)) items.back().presence = presence.at(day);
  }
  return items;
}

}  // namespace tavi
