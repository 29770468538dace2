#pragma once

#include <map>
#include <set>
#include <vector>

#include "app/readings/patterns/reveal/reveal_facts.h"

// The whole imported record as the Dashboard's year range shows it: a band of its last twelve months, with the same
// facts that the first-run reveal tells.
namespace tavi {

using EraMarker = RevealMilestone;
using EraMarkerKind = RevealMilestoneKind;

// Empty, with every list empty, when the reveal cannot be told or nothing of the record lies in the band.
struct RecordFigures {
  bool isEmpty = true;
  Date firstDay;  // Of the band: the later of the record's first day and the band's start.
  Date lastDay;
  std::map<Date, int> sessionsPerDay;  // Within the band.
  std::set<Date> lateDays;             // With a session that ran past 7 pm.
  std::vector<EraMarker> eraMarkers;   // Within the band.
  QStringList storeLabels;
  QStringList unreadableStores;
  std::vector<RevealFactLine> facts;  // Of the whole record.
  bool longerThanBand = false;        // The record began before the band.
};

// The band's first day: a calendar day, so that a clock change in the year never moves it off midnight.
constexpr Date recordBandStart(Date today) { return today.plusDays(-364); }

RecordFigures buildRecordFigures(const ImportedHistory& history, const std::optional<RevealFacts>& facts, Date today);

// Under the receipts, when they count more than the band draws; nothing otherwise.
std::optional<QString> receiptsBandNote(const RecordFigures& record);

}  // namespace tavi
