#pragma once

#include <QString>

#include <optional>
#include <span>

#include "app/model/check_in.h"
#include "app/model/day_records.h"
#include "app/model/workload.h"

// How the inferred reading of a week's load and the user's Friday answer compare. A `weekStart` is a Monday, and the
// lists may be in any order.
namespace tavi {

enum class ReviewConfidenceShape { agreement, wideGap, thinEvidence, absent };
enum class ReviewConfidenceAbsence { neverAnswered, noPairThisWeek, noReadingThisWeek };

struct ReviewConfidence {
  ReviewConfidenceShape shape = ReviewConfidenceShape::absent;
  std::optional<QString> text;
  std::optional<ReviewConfidenceAbsence> absence;
  std::optional<int> reading;
  std::optional<int> answer;
  std::optional<int> signedGap;  // The reading less the answer.
  int streak = 0;                // Weeks running within five points.
  int answeredWeeks = 0;
};

// One week: its gap when it has both numbers, else how few of its days had a check-in.
ReviewConfidence weekReadingConfidence(std::span<const CheckIn> checkIns, std::span<const WeeklyReadingPair> pairs,
                                       Date weekStart);

enum class RememberedRunShape { agreed, leaned, split, absent };
enum class RememberedRunAbsence { neverAnswered, tooFewWeeks };

struct RememberedRun {
  RememberedRunShape shape = RememberedRunShape::absent;
  std::optional<QString> text;
  std::optional<RememberedRunAbsence> absence;
  int weeks = 0;
  int within = 0;
  int over = 0;  // Weeks whose reading lay more than five points above the answer.
  int under = 0;
  std::optional<int> medianMiss;
};

// All answered weeks up to and including this one. It takes five to say anything.
RememberedRun rememberedRun(std::span<const WeeklyReadingPair> pairs, Date weekStart);

struct WeekQuote {
  QString text;
  QString caption;

  bool operator==(const WeekQuote&) const = default;
};

// The user's own words for the week: a Friday note, else their verdict, else the latest thing they set out to do.
std::optional<WeekQuote> weekQuote(std::span<const CheckIn> checkIns, std::span<const SessionIntention> intentions,
                                   DateTime now, const std::optional<RecordPairingNote>& pairingNote, Date weekStart,
                                   const std::optional<TlxAudit>& audit);

// Stands where there is no quote.
inline constexpr const char* kNoWeekQuoteLine = "Nothing was written down this week, so the record leads.";

// Sunday 23:59 of the week before today's.
DateTime lastWeekEnd(Date today);

}  // namespace tavi
