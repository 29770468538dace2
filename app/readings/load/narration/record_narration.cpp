#include "app/readings/load/narration/record_narration.h"

#include <cstdlib>

#include "app/readings/load/attention/zones.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Line = std::optional<RecordNarrationLine>;

template <class Key>
struct CountedNoun {
  Key key;
  const char* singular;
  const char* plural;
};

constexpr CountedNoun<WorkTriggerSignal> kObservedSignals[] = {
    {WorkTriggerSignal::goalDriftDetected, "drift from what you said", "drifts from what you said"},
    {WorkTriggerSignal::approachChurnDetected, "run of approach churn", "runs of approach churn"},
    {WorkTriggerSignal::progressStalled, "stalled stretch", "stalled stretches"},
};

constexpr CountedNoun<const char*> kBoundaries[] = {
    {"commit", "commit", "commits"},
    {"push", "push", "pushes"},
    {"verification_pass", "verification run", "verification runs"},
};

QString weekRangeLabel(Date weekStart) { return formatDayRange(weekStart, weekStart.plusDays(6)); }

// What the record holds, and what it could not have seen.
struct DayAccount {
  QStringList parts;
  QStringList notes;

  void count(std::int64_t amount, const QString& singular, const QString& plural) {
    if (amount > 0) parts.append(formatCount(amount, singular, plural));
  }

  void addWork(const DayRecordFacts& facts) {
    count(facts.projectCount, "project", "projects");
    if (facts.projectCount == 0) notes.append("No project reached this Mac for that day.");
    count(facts.toolCalls.value_or(0), "tool call", "tool calls");
    if (facts.retryStorms) {
      parts.append(formatCount(*facts.retryStorms, "retry storm"));
    } else {
      notes.append("Nothing was watching that day for retry storms.");
    }
  }

  void addBoundaries(const DayRecordFacts& facts) {
    if (!facts.boundariesReported) return notes.append("Your tools reported no commits or pushes to this Mac.");
    for (const auto& [kind, singular, plural] : kBoundaries) count(facts.boundaryCount(kind), singular, plural);
    if (facts.boundaryCount("commit") == 0) parts.append("no commit");
  }

  void addSignals(SemanticSignalAccess access, SignalCounts counts) {
    switch (access) {
      case SemanticSignalAccess::granted:
        for (const auto& [signal, singular, plural] : kObservedSignals) count(counts[signal], singular, plural);
        break;
      case SemanticSignalAccess::notGranted:
        notes.append("Agent-observed drift and churn stay off until you turn them on, so this record holds none.");
        break;
      case SemanticSignalAccess::unknown:
        notes.append(
            "Whether agent-observed drift and churn are on for this Mac went unanswered, so they are left out here.");
        break;
    }
  }
};

// The latest day that has both an intention and recorded activity.
Line declaredDayLine(const NarratedWindow& window) {
  const auto activeFactsOf = [&](const SessionIntention& intention) {
    return firstWhere(window.dayFacts,
                      [&](const auto& facts) { return facts.day == intention.date && facts.showsActivity(); });
  };
  const auto paired = filtered(window.intentions, activeFactsOf);
  const SessionIntention* intention = maxBy(paired, &SessionIntention::date);
  if (!intention) return std::nullopt;

  const DayRecordFacts& facts = *activeFactsOf(*intention);
  DayAccount account;
  account.addWork(facts);
  account.addBoundaries(facts);
  account.addSignals(window.access, window.signalCounts);
  return RecordNarrationLine{
      fmt("{} {}", weekdayName(facts.day), formatDayMonth(facts.day)), fmt("You said: \"{}\"", intention->declaredGoal),
      fmt("The record: {}.", account.parts.isEmpty() ? "nothing" : listWithAnd(account.parts)), account.notes};
}

Line guessVerdictLine(const NarratedWindow& window) {
  const auto& audit = window.audit;
  const auto& band = window.prediction;
  if (!audit || !band || audit->weekStart != band->weekStart || audit->workContextHash != band->workContextHash) {
    return std::nullopt;
  }
  return RecordNarrationLine{weekRangeLabel(audit->weekStart),
                             fmt("You called our guess \"{}\".", kTlxAuditVerdicts.label(audit->verdict)),
                             fmt("The band frozen that Monday was {}–{}, from {}.", roundToInt(band->bandLow),
                                 roundToInt(band->bandHigh), formatCount(band->basisWeekCount, "observed week"))};
}

struct MovedScore {
  QString label;
  int inferred;
  int answered;

  int distance() const { return std::abs(answered - inferred); }
};

// The farthest first.
std::vector<MovedScore> movedScores(const TlxSelfReport& report, const TlxWeekScores& inferred) {
  std::vector<MovedScore> moved;
  for (const auto& [subscale, answered] : report.scores) {
    const auto score = inferred.scoreFor(subscale);
    if (score && roundToInt(*score) != answered)
      moved.push_back({kTlxSubscales.label(subscale), roundToInt(*score), answered});
  }
  sortByDescending(moved, &MovedScore::distance);
  return moved;
}

Line workloadMoveLine(const NarratedWindow& window) {
  constexpr std::size_t kMostNamed = 3;
  const auto& report = window.selfReport;
  const auto* inferred =
      firstWhere(window.inferredWeeks, [&](const auto& week) { return report && week.weekStart == report->weekStart; });
  const auto moved = inferred ? movedScores(*report, *inferred) : std::vector<MovedScore>();
  if (moved.empty()) return std::nullopt;

  QStringList declared;
  QStringList recorded;
  for (const MovedScore& score : firstN(moved, kMostNamed)) {
    declared.append(fmt("{} to {}", score.label, score.answered));
    recorded.append(fmt("{} at {}", score.label, score.inferred));
  }
  const QString more = moved.size() > kMostNamed ? fmt(", and {} more", moved.size() - kMostNamed) : "";
  return RecordNarrationLine{weekRangeLabel(inferred->weekStart), fmt("You moved {}{}.", listWithAnd(declared), more),
                             fmt("Our read of the same week had {}.", listWithAnd(recorded))};
}

QString timesPhrase(int count) { return forCount(count, "once", count == 2 ? "twice" : fmt("{} times", count)); }

Line weekZonesLine(const NarratedWindow& window) {
  const ZoneReading zones = classifyTaviZone(window.checkIns);
  const auto carried = filtered(window.dayFacts, &DayRecordFacts::showsActivity);
  if (zones.placed == 0 || carried.empty()) return std::nullopt;

  QStringList landings;
  for (const ZoneRow& zone : kZones) {
    if (const int count = zones[zone.value]) landings.append(fmt("{} {}", zone.label, timesPhrase(count)));
  }
  const bool wasWatched = countWhere(carried, &DayRecordFacts::retryStorms) > 0;
  const auto storms = sumOf(carried, [](const DayRecordFacts& facts) { return facts.retryStorms.value_or(0); });
  return RecordNarrationLine{
      formatDayRange(window.start, window.end),
      fmt("Your {} check-ins landed {}.", groupThousands(zones.placed), listWithAnd(landings)),
      fmt("The record: {} carried sessions{}.", formatCount(std::ssize(carried), "day"),
          wasWatched ? ", " + formatCount(storms, "retry storm") : ""),
      wasWatched ? QStringList() : QStringList{"Nothing was watching those days for retry storms."}};
}

}  // namespace

SignalCounts signalCountsInWindow(std::span<const WorkExperiment> experiments, Date first, Date last) {
  SignalCounts counts;
  for (const WorkExperiment& experiment : experiments) {
    const WorkRemedy* remedy = remedyBySlug(experiment.remedySlug);
    const Date day = experiment.createdAt.localDate();
    if (!remedy || day < first || day > last) continue;
    if (firstWhere(kObservedSignals, [&](const auto& signal) { return signal.key == remedy->trigger; })) {
      ++counts[remedy->trigger];
    }
  }
  return counts;
}

DeclaredAndRecorded composeDeclaredAndRecorded(const NarratedWindow& window) {
  constexpr std::size_t kMostLines = 3;
  if (window.careQuiet) return {.absence = DeclaredAndRecordedAbsence::heldQuiet};

  std::vector<RecordNarrationLine> lines;
  for (const auto narrate : {declaredDayLine, guessVerdictLine, workloadMoveLine, weekZonesLine}) {
    if (Line line = narrate(window)) lines.push_back(std::move(*line));
  }
  if (!lines.empty()) return {.lines = firstN(lines, kMostLines), .access = window.access};

  const bool saidAnything = !window.intentions.empty() || window.audit || window.selfReport || !window.checkIns.empty();
  return {.absence =
              saidAnything ? DeclaredAndRecordedAbsence::nothingRecorded : DeclaredAndRecordedAbsence::nothingDeclared};
}

}  // namespace tavi
