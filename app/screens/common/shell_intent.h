#pragma once

#include <variant>

#include "app/model/hand_off_texts.h"
#include "app/model/shell_intents.h"
#include "app/model/workload.h"
#include "app/readings/patterns/check_ins/week_intent.h"

// What a surface hands to the shell to talk about with the coach, and the opening message written from it in the
// user's voice. The shell carries it untouched to the Conversation pane.
namespace tavi {

// The suggested move of the week.
struct MoveIntent {
  QString id;
  QString title;
  QString reason;
  bool operator==(const MoveIntent&) const = default;
};

struct PatternIntent {
  QString headline;
  QString said;
  bool operator==(const PatternIntent&) const = default;
};

// Two readings that went different ways, one sentence each.
struct DivergenceIntent {
  QString first;
  QString second;
  bool operator==(const DivergenceIntent&) const = default;
};

struct YesterdayIntent {
  bool operator==(const YesterdayIntent&) const = default;
};

// A Dashboard panel that the user did not follow: its name and what it says it shows.
struct PanelIntent {
  QString label;
  QString about;
  bool operator==(const PanelIntent&) const = default;
};

struct NoticeIntent {
  QString body;
  bool operator==(const NoticeIntent&) const = default;
};

// The week's guessed demand, what the user made of the guess, and what the week read in the end.
struct ReadingIntent {
  double low = 0;
  double high = 0;
  TlxAuditVerdict verdict = TlxAuditVerdict::right;
  std::optional<double> actual;
  bool operator==(const ReadingIntent&) const = default;
};

// A stretch busier than any other of its length in the record.
struct CardIntent {
  int days = 0;
  int daysHeld = 0;
  bool operator==(const CardIntent&) const = default;
};

struct PushOpenIntent {
  QString title;
  int daysLeft = 0;
  bool operator==(const PushOpenIntent&) const = default;
};

struct PushReviewIntent {
  QString title;
  Date due;
  int daysPast = 0;
  bool operator==(const PushReviewIntent&) const = default;
};

// A period that the user just replayed, and how it mostly read.
struct ReplayIntent {
  DateTime start;
  DateTime end;
  QString stateLabel;
  int checkIns = 0;
  QString confidence;
  bool operator==(const ReplayIntent&) const = default;
};

// The morning's intention and what this machine recorded today, in the order of the day.
struct TodayIntent {
  struct Entry {
    int hour = 0;
    int minute = 0;
    QString description;
    bool operator==(const Entry&) const = default;
  };
  QString intention;
  std::vector<Entry> recorded;
  bool operator==(const TodayIntent&) const = default;

  // The day as the closing panel shows it: its goal, and its lines at their local times.
  static TodayIntent of(const DayWalkThrough& day);
};

using ShellIntent = std::variant<WeekIntent, MoveIntent, DayIntent, PatternIntent, DivergenceIntent, YesterdayIntent,
                                 NoticeIntent, ReadingIntent, CardIntent, PushOpenIntent, PushReviewIntent,
                                 ReplayIntent, TodayIntent, ReflectionHandoff, PanelIntent>;

using AskCoach = std::function<void(const ShellIntent&)>;

// The first user message of the conversation it opens.
QString promptText(const ShellIntent& intent);
// Its heading, the label of the button that opens it, and the suggested replies after the first exchange.
HandOffTexts handOffTextsOf(const ShellIntent& intent);

}  // namespace tavi
