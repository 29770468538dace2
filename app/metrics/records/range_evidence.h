#pragma once

#include <QStringList>

#include <array>
#include <optional>
#include <span>

#include "app/import/imported_history.h"
#include "app/model/demand_reading.h"

// What the record holds for a run of days, and plainly what it cannot tell.
namespace tavi {

struct EvidenceWord {
  QString key;
  QString singular;
  QString plural;
  std::optional<int> count;  // Absent when the record has no source for it.
  QStringList items;         // What was counted, most sessions first.
};

// Repositories, tools, green runs and commits.
struct DayEvidence {
  std::array<EvidenceWord, 4> words;
};

// Both days are included. Without any tool events, green runs and commits are not known.
DayEvidence dayEvidenceForRange(Date first, Date last, std::span<const DemandEvent> toolEvents,
                                const ImportedHistory& history);

// "api and web, Codex, 2 green runs and no commits."
std::optional<QString> evidenceSentence(const DayEvidence& evidence);
// That sentence, or word that there is none.
QString evidenceLineText(const DayEvidence& evidence);
// "Your log has no green runs and commits for these days."
std::optional<QString> missingEvidenceSentence(const DayEvidence& evidence);

QString lastRunLineText(Date start, int days);

}  // namespace tavi
