#include "app/readings/patterns/dashboard/next_move.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

struct MoveFamily {
  std::array<InsightPriority, 2> priorities;
  const char* title;
  const char* lead;
  const char* closing;
};

constexpr MoveFamily kMoveFamilies[] = {
    {{InsightPriority::interruptionDensity, InsightPriority::interruptionClustering},
     "Start tomorrow without chat",
     "Interruptions showed up",
     "One chat-free first block is the cheapest test of that."},
    {{InsightPriority::toolSwitchLoad, InsightPriority::promptChurn},
     "Pick one tool for the first block",
     "Context switching showed up",
     "Holding one surface for a single block tests how much of the tax is optional."},
    {{InsightPriority::recoveryDebt, InsightPriority::recoveryPatterns},
     "End one block earlier today",
     "Pressure read as threat",
     "A deliberate early stop is the smallest repayment that shows up in the data."},
    {{InsightPriority::endOfDayDecline, InsightPriority::afternoonDegradation},
     "Put the hard thing first tomorrow",
     "Late blocks flagged fatigue",
     "Moving the one hard thing into your stronger hours costs nothing to try."},
};

QString blocksOf(const PatternEvidence& evidence) {
  return fmt("{} of {} blocks", groupThousands(evidence.matchedCount), groupThousands(evidence.consideredCount));
}

NextMove familyMove(const MoveFamily& family, const PatternEvidence& evidence) {
  const QString comparison = evidence.comparisonRatedBetter() ? fmt(", and the rest rated {} against {}",
                                                                    formatFixed(*evidence.comparisonAverage, 1),
                                                                    formatFixed(*evidence.affectedAverage, 1))
                                                              : "";
  return {.title = family.title,
          .body = fmt("{} in {}{}. {}", family.lead, blocksOf(evidence), comparison, family.closing)};
}

NextMove protectionMove(const PatternFinding& finding, std::optional<ProtectionTarget> target) {
  const QString subject = target ? "your " + kProtectionTargets.label(*target).toLower() : "that block";
  return {
      .title = fmt("Protect {} tomorrow", target ? subject : "one block"),
      .body = fmt("{}, on {}. The strongest pattern on the board. Holding {} for one more day extends the evidence.",
                  finding.title, blocksOf(finding.evidence), subject)};
}

NextMove moveFor(const PatternFinding& finding, const StartingModel& model, Date today) {
  const auto* family = firstWhere(
      kMoveFamilies, [&](const MoveFamily& each) { return containsValue(each.priorities, finding.priority); });
  NextMove move = family ? familyMove(*family, finding.evidence) : protectionMove(finding, model.protectionTarget);
  move.id = fmt("move-{}-{}", kInsightPriorities.id(finding.priority), today.weekStart().key());
  move.offered = model.interferenceLine().offersMoves();
  return move;
}

}  // namespace

std::optional<NextMove> nextMoveFor(Date today, const StartingModel& model, std::span<const PatternFinding> findings,
                                    const std::set<QString>& respondedMoveTitles) {
  constexpr int kFewestCheckIns = 4;
  std::optional<NextMove> first;
  for (const PatternFinding& finding : findings) {
    if (finding.evidence.consideredCount < kFewestCheckIns) continue;
    NextMove move = moveFor(finding, model, today);
    if (!respondedMoveTitles.contains(move.title)) return move;
    if (!first) first = std::move(move);
  }
  return first;
}

}  // namespace tavi
