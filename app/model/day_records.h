#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "base/date_time.h"
#include "base/enum_table.h"
#include "base/json.h"
#include "base/lists.h"

// The user's small answers about whole days. Each `fromJson` gives nothing for a row that does not make a record.
namespace tavi {

// What matters most today.
struct SessionIntention {
  Date date;
  QString declaredGoal;  // Never blank.
  DateTime declaredAt;
  std::optional<QString> roomFor;

  Json toJson() const;
  static std::optional<SessionIntention> fromJson(const Json& json);
  bool operator==(const SessionIntention&) const = default;
};

// The day was closed, with tomorrow's starting point, which may be empty.
struct ShutdownRitual {
  Date date;
  QString tomorrowsStartingPoint;
  DateTime completedAt;

  Json toJson() const;
  static std::optional<ShutdownRitual> fromJson(const Json& json);
  bool operator==(const ShutdownRitual&) const = default;
};

struct WorkSelfReport {
  Date date;
  int confidenceRating = 3;  // 1..5
  int clarityRating = 3;     // 1..5
  DateTime reportedAt;

  Json toJson() const;
  static std::optional<WorkSelfReport> fromJson(const Json& json);
  bool operator==(const WorkSelfReport&) const = default;
};

enum class DayLandingAnswer { landed, partly, notToday, changed };
inline constexpr auto kDayLandingAnswers = enumTable<DayLandingAnswer>({
    {DayLandingAnswer::landed, "landed", "Done"},
    {DayLandingAnswer::partly, "partly", "Partly"},
    {DayLandingAnswer::notToday, "not_today", "Not today"},
    {DayLandingAnswer::changed, "changed", "Changed"},
});

// What took the day when its plan did not get done.
enum class TookItCause { interruptions, blocked, checkingAi, agentLoop, aiElsewhere, bigger, other };
enum class TookItCauseKind { structure, ai, goal, none };
struct TookItCauseRow {
  TookItCause value;
  const char* id;
  const char* label;
  TookItCauseKind kind;
};
inline constexpr auto kTookItCauses = enumTable<TookItCause, TookItCauseRow>({
    {TookItCause::interruptions, "interruptions", "Interruptions or meetings", TookItCauseKind::structure},
    {TookItCause::blocked, "blocked", "Blocked or waiting on someone", TookItCauseKind::structure},
    {TookItCause::checkingAi, "checking_ai", "Checking or fixing AI output", TookItCauseKind::ai},
    {TookItCause::agentLoop, "agent_loop", "Going round in circles with the agent", TookItCauseKind::ai},
    {TookItCause::aiElsewhere, "ai_elsewhere", "The AI took it somewhere else", TookItCauseKind::ai},
    {TookItCause::bigger, "bigger", "It was bigger than one day", TookItCauseKind::goal},
    {TookItCause::other, "other", "Something else", TookItCauseKind::none},
});

// Whether the day's plan got done.
struct DayLanding {
  Date date;
  DayLandingAnswer answer = DayLandingAnswer::landed;
  DateTime answeredAt;
  std::optional<QString> changedTo;
  std::vector<TookItCause> causes;

  // Keeps only what the answer asks for: a trimmed `changedTo` for a changed plan, and the causes, each once and in
  // the vocabulary's order, for a plan that did not land.
  DayLanding normalized() const;

  Json toJson() const;
  static std::optional<DayLanding> fromJson(const Json& json);
  bool operator==(const DayLanding&) const = default;
};

enum class ImportWalkOutcome { recorded, noMemory, skipped };
inline constexpr auto kImportWalkOutcomes = enumTable<ImportWalkOutcome>({
    {ImportWalkOutcome::recorded, "recorded"},
    {ImportWalkOutcome::noMemory, "no_memory"},
    {ImportWalkOutcome::skipped, "skipped"},
});

// What the user said about one standout day of the imported history.
struct ImportWalkAnswer {
  QString beatId;
  Date day;
  ImportWalkOutcome outcome = ImportWalkOutcome::skipped;
  DateTime answeredAt;

  Json toJson() const;
  static std::optional<ImportWalkAnswer> fromJson(const Json& json);
  bool operator==(const ImportWalkAnswer&) const = default;
};

// The day's record among those of a kind that has one a day; null when there is none.
template <class Records>
const ElementOf<Records>* recordForDay(const Records& records, Date day) {
  return firstWhere(records, [day](const auto& record) { return record.date == day; });
}

}  // namespace tavi
