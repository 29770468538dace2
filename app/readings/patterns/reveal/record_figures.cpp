#include "app/readings/patterns/reveal/record_figures.h"

namespace tavi {

RecordFigures buildRecordFigures(const ImportedHistory& history, const std::optional<RevealFacts>& facts, Date today) {
  if (!facts) return {};
  const Date bandStart = recordBandStart(today);
  const DayRun record = facts->window;
  if (record.end < bandStart) return {};
  RecordFigures figures{.isEmpty = false,
                        .firstDay = std::max(record.start, bandStart),
                        .lastDay = record.end,
                        .storeLabels = facts->storeLabels,
                        .unreadableStores = facts->unreadableStoreLabels,
                        .facts = facts->facts,
                        .longerThanBand = record.start < bandStart};
  const DayRun band{figures.firstDay, figures.lastDay};
  for (const auto& [day, sessions] : facts->sessionsByDay) {
    if (band.contains(day)) figures.sessionsPerDay.emplace(day, sessions);
  }
  for (const HistoricalSession& session : history.sessions()) {
    if (session.reachedEvening() && band.contains(session.at.localDate()))
      figures.lateDays.insert(session.at.localDate());
  }
  for (const RevealMilestone& milestone : facts->milestones) {
    if (band.contains(milestone.date)) figures.eraMarkers.push_back(milestone);
  }
  return figures;
}

std::optional<QString> receiptsBandNote(const RecordFigures& record) {
  if (!record.longerThanBand) return std::nullopt;
  return "These count the whole record; the band above draws its last 12 months.";
}

}  // namespace tavi
