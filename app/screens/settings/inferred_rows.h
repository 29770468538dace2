#pragma once

#include "app/import/imported_history.h"
#include "app/model/starting_model.h"
#include "app/readings/patterns/history/history_profile.h"

// What the user's record has settled, and how the app would word each thing at each notch of the interference line.
namespace tavi {

enum class InferredRowKind { derailer, protectionTarget, intention, declined, record, answeredDerailer };
// What would let the app see a thing that it declined to guess.
enum class DeclinedRemedy { connectChat, grantCalendar, none };

struct InferredRow {
  QString label;
  QString reason;
  InferredRowKind kind = InferredRowKind::derailer;
  DeclinedRemedy remedy = DeclinedRemedy::none;
};

struct RowWording {
  QString text;
  bool reaches = false;  // It comes to the user, rather than waiting on a screen.
};

// Made once for each history.
const HistoryProfileSummary& profileSummaryOf(const ImportedHistory& history);
// The history's evidence for that derailer, or an empty text.
QString evidenceFor(const HistoryProfileSummary& summary, TaviDerailer derailer);

// The settled rows, then the declined ones.
std::vector<InferredRow> buildInferredRows(const StartingModel& model, const ImportedHistory& history);
bool hasSettledRow(const std::vector<InferredRow>& rows);
// What the app does with such a row at that notch.
QString rowEffectText(InferredRowKind kind, InterferenceNotch notch);
RowWording rowWording(InferredRowKind kind, const QString& label, InterferenceNotch notch);

}  // namespace tavi
