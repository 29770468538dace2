#pragma once

#include <map>
#include <optional>
#include <vector>

#include "app/model/committed_change.h"
#include "app/model/import_beat.h"
#include "app/model/week_word.h"
#include "app/readings/patterns/rhythm/chronotype_reading.h"

// What the user kept, read back to them: the bird, and the words that it shares with the aim and the week's word.
namespace tavi {

QString keptAimLabel(Date day);               // 3 June
QString weekSpanLabel(Date start, Date end);  // 3 to 9 June, or 30 June to 6 July

// The week's word with the day it was kept, or the week's span when it has no word.
QString weekWordHeadline(Date weekStart, std::optional<WeekWordFigure> figure,
                         const std::optional<WeekWordRecord>& kept);

// "this week", "this month", "this quarter" or "this year", by how long the span is.
QString periodPhraseForSpan(DateTime start, DateTime end);
// "Lark, and a Swift, by circumstance", or the bird with the period phrase when the answer fits it.
QString chronotypeBirdCaption(const ChronotypeLabel& label, const QString& periodPhrase);

// The first Monday after thirty days.
Date birdReadBackDate(const ChronotypeLabel& label);

struct KeptBirdMark {
  Date date;
  QString label;
  bool isOfTheBird = false;
  bool isAhead = false;
};

// A label that the user may keep next, with the words of its button.
struct KeptBirdOffer {
  QString action;
  ChronotypeLabel label;
};

struct KeptBirdReading {
  bool waiting = false;  // Until the read-back date.
  QString header;
  QString name;
  QString sentence;
  DayRun strip;
  std::map<Date, DateTime> firstStarts;  // From the strip's first day on.
  std::vector<KeptBirdMark> marks;
  QStringList notes;                  // Only while waiting.
  std::vector<KeptBirdOffer> offers;  // Only once read back.
};

KeptBirdReading readKeptBird(const ChronotypeLabel& label, const ImportedHistory& history, DateTime now,
                             const std::optional<CommittedAim>& aim = {});

}  // namespace tavi
