#include "app/metrics/records/range_evidence.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kMostItemsNamed = 3;

EvidenceWord namedWord(const char* key, const char* singular, const char* plural,
                       const std::map<QString, int>& counts) {
  QStringList items;
  for (const auto& [name, _] : counts) {
    if (!name.isEmpty()) items << name;
  }
  sortByDescending(items, [&](const QString& name) { return counts.at(name); });
  return {key, singular, plural, int(items.size()), items};
}

// A last item that is a list itself gets a comma, so that "and" does not come twice.
QString joinWithAnd(const QStringList& texts) {
  return !texts.isEmpty() && texts.back().contains(" and ") ? texts.join(", ") : listWithAnd(texts);
}

QString phraseOf(const EvidenceWord& word) {
  if (!word.items.isEmpty() && word.items.size() <= kMostItemsNamed) return joinWithAnd(word.items);
  return word.count > 0 ? formatCount(*word.count, word.singular, word.plural) : "no " + word.plural;
}

}  // namespace

DayEvidence dayEvidenceForRange(Date first, Date last, std::span<const DemandEvent> toolEvents,
                                const ImportedHistory& history) {
  const DateTime start = first.midnight();
  const DateTime end = last.plusDays(1).midnight();
  const auto isWithin = [&](DateTime at) { return start <= at && at < end; };

  std::map<QString, int> projects;
  std::map<QString, int> tools;
  for (const HistoricalSession& session : history.sessions()) {
    if (!isWithin(session.startedAt.value_or(session.at))) continue;
    ++projects[session.projectLabel.value_or(QString())];
    ++tools[historyStoreLabel(session.store)];
  }
  const auto eventsOf = [&](const char* kind) -> std::optional<int> {
    if (toolEvents.empty()) return std::nullopt;
    return countWhere(toolEvents, [&](const DemandEvent& event) { return event.kind == kind && isWithin(event.at); });
  };
  return {{namedWord("projects", "repo", "repos", projects), namedWord("tools", "tool", "tools", tools),
           EvidenceWord{"green_runs", "green run", "green runs", eventsOf("verification_pass")},
           EvidenceWord{"commits", "commit", "commits", eventsOf("commit")}}};
}

std::optional<QString> evidenceSentence(const DayEvidence& evidence) {
  QStringList phrases;
  for (const EvidenceWord& word : evidence.words) {
    if (word.count) phrases << phraseOf(word);
  }
  if (phrases.isEmpty()) return std::nullopt;
  return joinWithAnd(phrases) + ".";
}

QString evidenceLineText(const DayEvidence& evidence) {
  return evidenceSentence(evidence).value_or("What these days held is not in the record.");
}

std::optional<QString> missingEvidenceSentence(const DayEvidence& evidence) {
  QStringList missing;
  for (const EvidenceWord& word : evidence.words) {
    if (!word.count) missing << word.plural;
  }
  if (missing.isEmpty()) return std::nullopt;
  return fmt("Your log has no {} for these days.", joinWithAnd(missing));
}

QString lastRunLineText(Date start, int days) { return "The last run of days like this: " + dayRunPhrase(start, days); }

}  // namespace tavi
