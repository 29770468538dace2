#include "app/screens/settings/inferred_rows.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr char kChosenReason[] = "You chose this in your starting model.";

struct RememberedSummary {
  explicit RememberedSummary(const ImportedHistory& history) : summary(buildHistoryProfileSummary(history)) {}
  HistoryProfileSummary summary;
};

DeclinedRemedy remedyFor(TaviDerailer derailer) {
  if (derailer == TaviDerailer::chatInterruptions) return DeclinedRemedy::connectChat;
  return derailer == TaviDerailer::tooManyMeetings ? DeclinedRemedy::grantCalendar : DeclinedRemedy::none;
}

InferredRow recordRow(const ImportedHistory& history) {
  return {"Your imported record",
          fmt("The days themselves, {} from {}. No guess attached.", formatCount(history.activeDayCount(), "day"),
              history.loadedStoreNames()),
          InferredRowKind::record};
}

using TextsByNotch = std::array<const char*, kInterferenceNotches.size()>;

TextsByNotch effectsOf(InferredRowKind kind) {
  switch (kind) {
    case InferredRowKind::derailer:
      return {"Shown on your timeline when you look.", "Shown, and one thing to try appears where you already are.",
              "Shown, and Tavi tells you when it turns up more than usual.",
              "Shown, and Tavi says when a day ahead looks like this one."};
    case InferredRowKind::protectionTarget:
      return {"Marked on your week. Nothing is offered.", "A way to hold it, offered on screens you open.",
              "Tavi tells you when the window goes unheld.", "Tavi offers to hold it before the week starts."};
    case InferredRowKind::intention:
      return {"Sets what Tavi looks at first.", "Sets what Tavi looks at, and what it offers to try.",
              "Sets what Tavi looks at, and what it tells you about.",
              "Sets what Tavi looks at, offers, and says ahead of time."};
    case InferredRowKind::record:
      return {"Kept on your timeline. Nothing is drawn from it unasked.",
              "Read for one thing to try, on screens you open.",
              "Read, and Tavi tells you when a week reads differently.",
              "Read, and Tavi says what the week ahead looks like."};
    default:
      return {"Marked on the days you record it.", "Marked, and one thing to try appears where you already are.",
              "Marked, and Tavi tells you when you record it more than usual.",
              "Marked, and Tavi says when a day ahead looks like the days you recorded it."};
  }
}

// Each has a place for the label.
TextsByNotch templatesOf(InferredRowKind kind) {
  switch (kind) {
    case InferredRowKind::derailer:
      return {"“%1”, marked on the days it turned up.", "“%1” turned up again. Here’s one thing to try.",
              "More of “%1” this week than usual.", "The day ahead looks like the days “%1” turned up on."};
    case InferredRowKind::protectionTarget:
      return {"“%1”: where the window held, and where it didn’t.", "“%1”: here’s a way to hold the window.",
              "The window for “%1” went unheld.", "Before the week: shall Tavi hold the window for “%1”?"};
    case InferredRowKind::intention:
      return {"Tavi reads your record for “%1” first.", "For “%1”, here’s one thing to try.",
              "Something in “%1” looks different this week.", "For “%1”, here’s what the week ahead looks like."};
    case InferredRowKind::record:
      return {"Your days from “%1”, on the timeline as they happened.", "From “%1”: here’s one thing to try.",
              "This week in “%1” reads differently from your usual.",
              "From “%1”, here’s what the week ahead looks like."};
    default:
      return {"“%1”, marked on the days you record it.", "You recorded “%1” again. Here’s one thing to try.",
              "More of “%1” this week than you usually record.",
              "The day ahead looks like the days you recorded “%1”."};
  }
}

}  // namespace

const HistoryProfileSummary& profileSummaryOf(const ImportedHistory& history) {
  return history.memo<RememberedSummary>().summary;
}

QString evidenceFor(const HistoryProfileSummary& summary, TaviDerailer derailer) {
  const auto finding = std::ranges::find(summary.derailerFindings, derailer, &DerailerFinding::subject);
  return finding == summary.derailerFindings.end() ? QString() : finding->text;
}

std::vector<InferredRow> buildInferredRows(const StartingModel& model, const ImportedHistory& history) {
  using enum InferredRowKind;
  const HistoryProfileSummary& summary = profileSummaryOf(history);
  std::vector<InferredRow> rows;
  for (const TaviDerailer chosen : model.primaryDerailers) {
    const QString evidence = evidenceFor(summary, chosen);
    rows.push_back(evidence.isEmpty() ? InferredRow{kDerailers.label(chosen), kChosenReason, answeredDerailer}
                                      : InferredRow{kDerailers.label(chosen), evidence, derailer});
  }
  if (model.protectionTarget) {
    rows.push_back({kProtectionTargets.label(*model.protectionTarget), kChosenReason, protectionTarget});
  }
  if (model.currentIntention) rows.push_back({kIntentions.label(*model.currentIntention), kChosenReason, intention});
  if (history.activeDayCount() > 0) rows.push_back(recordRow(history));
  for (const auto& [unseen, reason] : summary.notObservable) {
    if (containsValue(model.primaryDerailers, unseen)) continue;
    rows.push_back({kDerailers.label(unseen), reason, declined, remedyFor(unseen)});
  }
  return rows;
}

bool hasSettledRow(const std::vector<InferredRow>& rows) {
  return std::ranges::any_of(rows, [](const InferredRow& row) { return row.kind != InferredRowKind::declined; });
}

QString rowEffectText(InferredRowKind kind, InterferenceNotch notch) {
  return kind == InferredRowKind::declined ? "Not guessed. Nothing to act on." : effectsOf(kind)[std::size_t(notch)];
}

RowWording rowWording(InferredRowKind kind, const QString& label, InterferenceNotch notch) {
  if (kind == InferredRowKind::declined) return {rowEffectText(kind, notch)};
  return {QString(templatesOf(kind)[std::size_t(notch)]).arg(label), notch != InterferenceNotch::reflect};
}

}  // namespace tavi
