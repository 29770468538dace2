#pragma once

#include <map>
#include <optional>
#include <span>

#include "app/import/imported_history.h"
#include "app/model/chronotype.h"

// When the user's working day starts and where its weight lies, read from the imported history and told as a bird.
// Hours are those of the local clock, with the minutes as a fraction.
namespace tavi {

double fractionalHour(DateTime at);

struct ChronotypeReading {
  int daysRead = 0;
  int daysWithSpan = 0;  // With both a first prompt and a last activity,
  int splitDays = 0;     // and of those, from before seven to past ten at night.
  int daysWithFirstPrompt = 0;
  double medianFirstPrompt = 0;
  double firstPromptIqrMinutes = 0;
  double afterHoursShare = 0;
  double centroidHour = 0;
  double morningShare = 0;    // Of the activity, before 10:00,
  double eveningShare = 0;    // from 19:00,
  double afternoonShare = 0;  // and from 13:00 to 17:00.
  int earlyDays = 0;
  int midDays = 0;
  int lateDays = 0;
  std::optional<ChronotypeBird> latestBird;  // The band of the most recent first prompt.
};

// Over so many days back from the history's newest point, or all of it for none. Nothing without a first prompt.
std::optional<ChronotypeReading> readChronotype(const ImportedHistory& history, int days = 30);

// The bird offered for a reading.
struct ChronotypeDeclaration {
  ChronotypeBird bird = ChronotypeBird::lark;
  bool viaFallback = false;  // No rule matched, so the band with the most days gave the bird.
  bool split = false;
  ChronotypeReading reading;
  DateTime windowStart;
  DateTime windowEnd;

  // Nothing under fourteen days with a first prompt. `others` are shorter readings, which break ties in turn.
  static std::optional<ChronotypeDeclaration> fromReading(const ChronotypeReading& reading,
                                                          std::span<const ChronotypeReading> others,
                                                          DateTime windowStart, DateTime windowEnd);
};

// The bird of the history's last thirty days.
std::optional<ChronotypeDeclaration> buildRevealBird(const ImportedHistory& history);

// Each day's earliest session start between the two instants.
std::map<Date, DateTime> firstStartsByDay(const ImportedHistory& history, DateTime from, DateTime to);

// How many of those days match the bird.
int daysMatchingBird(ChronotypeBird bird, const ImportedHistory& history, DateTime from, DateTime to);

}  // namespace tavi
