#include "app/readings/load/workload/weekly_reading.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Pairs = std::span<const WeeklyReadingPair>;

constexpr int kWeekDays = 7;
constexpr int kAgreedPoints = 5;

QString pointsPhrase(int points) { return formatCount(points, "point", CountStyle::word); }

// A stored number may be anything; these stay on the scale, so no difference overflows.
int wholePoints(double points) { return roundToInt(clampTo(points, -100, 100)); }
int signedGapOf(const WeeklyReadingPair& pair) { return wholePoints(*pair.reading - *pair.answer); }
int gapOf(const WeeklyReadingPair& pair) { return std::abs(signedGapOf(pair)); }

std::vector<WeeklyReadingPair> answeredUpTo(Pairs pairs, Date weekStart) {
  return filtered(pairs,
                  [&](const WeeklyReadingPair& pair) { return pair.isAnswered() && pair.weekStart <= weekStart; });
}

int agreementStreak(Pairs pairs, Date weekStart) {
  auto weeks = answeredUpTo(pairs, weekStart);
  sortByDescending(weeks, &WeeklyReadingPair::weekStart);
  const auto miss = std::ranges::find_if(weeks, [](const auto& pair) { return gapOf(pair) > kAgreedPoints; });
  return static_cast<int>(miss - weeks.begin());
}

ReviewConfidence agreementOrGap(Pairs answered, const WeeklyReadingPair& week) {
  constexpr int kWideGap = 15;
  const int reading = wholePoints(*week.reading);
  const int answer = wholePoints(*week.answer);
  const int gap = std::abs(reading - answer);
  ReviewConfidence confidence{
      .shape = gap >= kWideGap ? ReviewConfidenceShape::wideGap : ReviewConfidenceShape::agreement,
      .reading = reading,
      .answer = answer,
      .signedGap = reading - answer,
      .answeredWeeks = static_cast<int>(answered.size())};
  QString clause;
  if (gap < kWideGap) {
    confidence.streak = agreementStreak(answered, week.weekStart);
    if (confidence.streak >= 2) {
      clause = fmt(", within {} {} weeks running", pointsPhrase(kAgreedPoints), numberWord(confidence.streak));
    }
  } else if (answered.size() >= 2 && std::ranges::all_of(answered, [&](const WeeklyReadingPair& other) {
               return other.weekStart == week.weekStart || gapOf(other) < gap;
             })) {
    clause = fmt(", the widest gap in the {} weeks you have answered", numberWord(confidence.answeredWeeks));
  }
  const QString distance = gap == 0 ? "exactly" : fmt("{} {}", pointsPhrase(gap), reading > answer ? "above" : "below");
  confidence.text = fmt("Our reading of the week landed at {}, {} where you put it{}.", reading, distance, clause);
  return confidence;
}

struct DayRun {
  int first = 0;
  int length = 0;
};

DayRun longestCheckInGap(const std::array<bool, kWeekDays>& hasCheckIn) {
  DayRun longest;
  for (int day = 0, length = 0; day < kWeekDays; ++day) {
    length = hasCheckIn[day] ? 0 : length + 1;
    if (length > longest.length) longest = {day - length + 1, length};
  }
  return longest;
}

std::optional<QString> thinEvidenceLine(std::span<const CheckIn> checkIns, Date weekStart) {
  constexpr int kEnoughDays = 4;
  std::array<bool, kWeekDays> hasCheckIn{};
  for (const CheckIn& checkIn : checkIns) {
    if (const int day = checkIn.day() - weekStart; day >= 0 && day < kWeekDays) hasCheckIn[day] = true;
  }
  const int days = countWhere(hasCheckIn, std::identity());
  if (days >= kEnoughDays) return std::nullopt;
  if (days == 0) return "Nothing was checked in this week, so there is nothing to set our reading of it against.";

  const QString rests =
      fmt("reading of the week rests on {} rather than seven.", formatCount(days, "day", CountStyle::word));
  const DayRun gap = longestCheckInGap(hasCheckIn);
  if (gap.length < 2) return "Our " + rests;
  return fmt("Nothing was checked in between {} and {}, so our {}", weekdayName(weekStart.plusDays(gap.first)),
             weekdayName(weekStart.plusDays(gap.first + gap.length - 1)), rests);
}

QString runFinding(const RememberedRun& run) {
  if (run.shape == RememberedRunShape::agreed) {
    return fmt("your number and our reading landed within {} of each other every time", pointsPhrase(kAgreedPoints));
  }
  const QString others =
      run.within > 0 ? fmt(", and the other {} landed within {}", numberWord(run.within), pointsPhrase(kAgreedPoints))
                     : "";
  if (run.shape == RememberedRunShape::split) {
    return fmt("your number sat above our reading in {} and below it in {}{}", numberWord(run.under),
               numberWord(run.over), others);
  }
  return fmt("your own number sat {} our reading in {} of them, by a median of {}{}", run.over > 0 ? "below" : "above",
             numberWord(run.over + run.under), pointsPhrase(*run.medianMiss), others);
}

std::optional<QString> noteFromFridayOn(std::span<const CheckIn> checkIns, Date weekStart) {
  const DateTime friday = weekStart.plusDays(4).midnight();
  const DateTime weekEnd = weekStart.plusDays(kWeekDays).midnight();
  const auto noted = filtered(checkIns, [&](const CheckIn& checkIn) {
    return friday <= checkIn.at && checkIn.at < weekEnd && nonBlank(checkIn.note);
  });
  return noted.empty() ? std::nullopt : nonBlank(maxBy(noted, &CheckIn::at)->note);
}

std::optional<WeekQuote> latestIntentionQuote(std::span<const SessionIntention> intentions, DateTime now,
                                              Date weekStart) {
  const auto declared = filtered(intentions, [&](const SessionIntention& intention) {
    return intention.date >= weekStart && intention.declaredAt <= now && !isBlank(intention.declaredGoal);
  });
  const SessionIntention* latest = maxBy(declared, &SessionIntention::declaredAt);
  if (!latest) return std::nullopt;
  const QString when = latest->date == now.localDate() ? "this morning" : "on " + weekdayName(latest->date);
  return WeekQuote{trim(latest->declaredGoal), fmt("What you set out to do {}.", when)};
}

}  // namespace

ReviewConfidence weekReadingConfidence(std::span<const CheckIn> checkIns, Pairs pairs, Date weekStart) {
  const auto answered = filtered(pairs, &WeeklyReadingPair::isAnswered);
  const auto* week = firstWhere(pairs, [&](const WeeklyReadingPair& pair) { return pair.weekStart == weekStart; });
  if (week && week->isAnswered()) return agreementOrGap(answered, *week);

  if (const auto line = thinEvidenceLine(checkIns, weekStart)) {
    return {.shape = ReviewConfidenceShape::thinEvidence,
            .text = line,
            .reading = week && week->reading ? std::optional(wholePoints(*week->reading)) : std::nullopt,
            .answeredWeeks = static_cast<int>(answered.size())};
  }
  if (answered.empty()) return {.absence = ReviewConfidenceAbsence::neverAnswered};
  return {.absence = week && week->answer ? ReviewConfidenceAbsence::noReadingThisWeek
                                          : ReviewConfidenceAbsence::noPairThisWeek};
}

RememberedRun rememberedRun(Pairs pairs, Date weekStart) {
  constexpr int kFewestWeeks = 5;
  const auto gaps = mapped(answeredUpTo(pairs, weekStart), signedGapOf);
  RememberedRun run{.weeks = static_cast<int>(gaps.size())};
  if (run.weeks < kFewestWeeks) {
    run.absence = gaps.empty() ? RememberedRunAbsence::neverAnswered : RememberedRunAbsence::tooFewWeeks;
    return run;
  }

  std::vector<int> misses;
  for (const int gap : gaps) {
    if (std::abs(gap) <= kAgreedPoints) continue;
    ++(gap > 0 ? run.over : run.under);
    misses.push_back(std::abs(gap));
  }
  run.within = run.weeks - run.over - run.under;
  run.shape = misses.empty()                  ? RememberedRunShape::agreed
              : run.over > 0 && run.under > 0 ? RememberedRunShape::split
                                              : RememberedRunShape::leaned;
  if (const auto median = meanMedian(misses)) run.medianMiss = roundToInt(*median);
  run.text = fmt("Across the {} weeks you have answered, {}.", numberWord(run.weeks), runFinding(run));
  return run;
}

std::optional<WeekQuote> weekQuote(std::span<const CheckIn> checkIns, std::span<const SessionIntention> intentions,
                                   DateTime now, const std::optional<RecordPairingNote>& pairingNote, Date weekStart,
                                   const std::optional<TlxAudit>& audit) {
  const bool hasNote = pairingNote && pairingNote->weekStart == weekStart && !isBlank(pairingNote->words);
  if (const auto note = hasNote ? trim(pairingNote->words) : noteFromFridayOn(checkIns, weekStart)) {
    return WeekQuote{*note, "Your Friday note."};
  }
  if (audit && audit->weekStart == weekStart && !audit->workContextHash) {
    return WeekQuote{kTlxAuditVerdicts.label(audit->verdict), "Your Friday verdict on our reading."};
  }
  return latestIntentionQuote(intentions, now, weekStart);
}

DateTime lastWeekEnd(Date today) { return today.weekStart().plusDays(-1).at(23, 59); }

}  // namespace tavi
