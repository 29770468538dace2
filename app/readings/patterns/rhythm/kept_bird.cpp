#include "app/readings/patterns/rhythm/kept_bird.h"

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kDaysOfMornings = 30;

// The days after the one on which the bird was kept.
struct DaysSince {
  const ImportedHistory& history;
  DateTime from;
  DateTime now;
  int count = int(firstStartsByDay(history, from, now).size());

  int matching(ChronotypeBird bird) const { return daysMatchingBird(bird, history, from, now); }
  ChronotypeLabel labelFor(ChronotypeBird bird, bool span, ChronotypeAnswer answer) const {
    return {bird, span, answer, from, now, now, count, matching(bird)};
  }
};

QString nameOf(const ChronotypeLabel& label) {
  return fmt("{}{}{}, kept {}", kChronotypeBirds.label(label.bird), label.span ? ", and a Swift" : "",
             birdAnswerContradicts(label) ? " by circumstance" : "", keptAimLabel(label.keptAt.localDate()));
}

KeptBirdReading whileWaiting(const ChronotypeLabel& label, const DaysSince& since,
                             const std::optional<CommittedAim>& aim) {
  const Date keptDay = label.keptAt.localDate();
  const Date today = since.now.localDate();
  const Date back = birdReadBackDate(label);
  const Date start = std::min(keptDay, thirtyDayRunEnding(today).start);
  KeptBirdReading reading{
      .waiting = true,
      .header = fmt("The bird you kept · {}", formatDaysFromTo(start, back)),
      .sentence = fmt("Back on {}, the first Monday after thirty days of mornings since you kept it.",
                      formatWeekdayDayMonth(back)),
      .strip = {start, back},
      .marks = {{.date = keptDay, .label = "Kept", .isOfTheBird = true}, {.date = today, .label = "Today"}}};
  if (since.count != 0) {
    reading.notes << fmt("Since you kept it, {} of {} days {}.", since.matching(label.bird), since.count,
                         kChronotypeBirds[label.bird].dayPhrase);
  }
  if (const auto aimRead = aim ? aim->nextReading(today) : std::nullopt) {
    reading.notes << fmt("Your aim, {}, is read {}.", lowercaseFirst(kCommittedChangeKinds.label(aim->kind)),
                         formatWeekdayDayMonth(*aimRead));
    if (*aimRead <= back) reading.marks.push_back({.date = *aimRead, .label = "Aim read", .isAhead = true});
  }
  reading.marks.push_back({.date = back, .label = "Back", .isOfTheBird = true, .isAhead = true});
  return reading;
}

KeptBirdReading onceReadBack(const ChronotypeLabel& label, const DaysSince& since) {
  const Date keptDay = label.keptAt.localDate();
  const Date today = since.now.localDate();
  std::optional<ChronotypeDeclaration> newer = buildRevealBird(since.history);
  if (newer && (newer->windowStart.localDate() < keptDay || newer->bird == label.bird)) newer.reset();
  const ChronotypeBird birdNow = newer ? newer->bird : label.bird;

  KeptBirdReading reading{
      .header = fmt("Back, as promised · {}", formatDaysFromTo(since.from, today)),
      .sentence = since.count == 0 ? fmt("No first prompts recorded since {}.", keptAimLabel(keptDay))
                                   : fmt("The days since: {} of {} {}{}.", since.matching(birdNow), since.count,
                                         kChronotypeBirds[birdNow].dayPhrase,
                                         newer && newer->viaFallback ? ", the most of any band" : ""),
      .strip = {keptDay, today},
      .marks = {{.date = keptDay, .label = "Kept", .isOfTheBird = true}},
      .offers = {{"Keep " + kChronotypeBirds.label(label.bird), since.labelFor(label.bird, label.span, label.answer)}}};
  if (newer) {
    reading.offers.push_back(
        {kChronotypeBirds.label(birdNow) + " now", since.labelFor(birdNow, newer->split, ChronotypeAnswer::aboutThen)});
  }
  return reading;
}

}  // namespace

QString keptAimLabel(Date day) { return fmt("{} {}", day.day(), monthName(day.month())); }

QString weekSpanLabel(Date start, Date end) {
  if (start.year() != end.year())
    return fmt("{} {} to {} {}", keptAimLabel(start), start.year(), keptAimLabel(end), end.year());
  return fmt("{} to {}", start.month() == end.month() ? QString::number(start.day()) : keptAimLabel(start),
             keptAimLabel(end));
}

QString weekWordHeadline(Date weekStart, std::optional<WeekWordFigure> figure,
                         const std::optional<WeekWordRecord>& kept) {
  if (!figure) return weekSpanLabel(weekStart, weekStart.plusDays(6));
  const QString word = kWeekWordFigures.label(*figure);
  return kept ? fmt("{}, kept {}", word, keptAimLabel(kept->at.localDate())) : word;
}

QString periodPhraseForSpan(DateTime start, DateTime end) {
  const int days = end.localDate() - start.localDate();
  return days <= 10 ? "this week" : days <= 45 ? "this month" : days <= 130 ? "this quarter" : "this year";
}

QString chronotypeBirdCaption(const ChronotypeLabel& label, const QString& periodPhrase) {
  return fmt("{}{}{}", kChronotypeBirds.label(label.bird), label.span ? ", and a Swift" : "",
             birdAnswerContradicts(label) ? ", by circumstance" : ", " + periodPhrase);
}

Date birdReadBackDate(const ChronotypeLabel& label) {
  return nextMondayAfter(label.keptAt.localDate().plusDays(kDaysOfMornings - 1));
}

KeptBirdReading readKeptBird(const ChronotypeLabel& label, const ImportedHistory& history, DateTime now,
                             const std::optional<CommittedAim>& aim) {
  const DaysSince since{history, label.keptAt.localDate().plusDays(1).midnight(), now};
  KeptBirdReading reading =
      now.localDate() < birdReadBackDate(label) ? whileWaiting(label, since, aim) : onceReadBack(label, since);
  reading.name = nameOf(label);
  reading.firstStarts = firstStartsByDay(history, reading.strip.start.midnight(), now);
  return reading;
}

}  // namespace tavi
