#pragma once

#include <span>
#include <vector>

#include "app/model/notice.h"
#include "app/readings/patterns/check_ins/check_in_patterns.h"

namespace tavi {

// The first day's notice, which says what a seeded headline says.
inline constexpr char kDayOneNoticeId[] = "notice-day0";

// What a notice pass reads. It borrows all of it for the call.
struct NoticeInputs {
  std::span<const CheckIn> checkIns;
  std::span<const Notice> existing;
  const StartingModel& model;
  std::optional<QString> importLine;  // What the imported history shows of the protected window.
  bool historyImported = false;       // A substantial imported history, which the first findings come from at once.
};

// Decides which notices go into the inbox. It neither stores nor delivers, and only what the inbox already holds keeps
// a notice from being made twice.
struct WeeklyNotices {
  // The new notices, unread and dated now, each with an id of its own. `patterns` are those of all the check-ins.
  static std::vector<Notice> build(const NoticeInputs& inputs, std::span<const PatternFinding> patterns, DateTime now);

  // When the passing of time alone will next bring a notice, given an inbox that a build has brought up to now.
  static std::optional<DateTime> nextDue(const NoticeInputs& inputs, DateTime now);
};

// The week-ahead notice, the one that speaks of what the paired tools' work shows of the protected window.
bool drawsOnWorkSignals(const Notice& notice);

// The notices with every prompt to check in that a later check-in has answered marked read.
std::vector<Notice> withAnsweredPromptsRead(std::vector<Notice> notices, std::span<const CheckIn> checkIns);
// Without an unread "Give it a day" once an imported history holds the findings it says are still to come: the notice
// is made when a record is empty, and an import may land after it.
std::vector<Notice> withoutADayToComeOverAnImport(std::vector<Notice> notices, bool historyImported);

// Whether the cadence asks for a check-in on this day, and none has been made on it.
bool promptDue(ReflectionCadence cadence, Date today, std::span<const CheckIn> checkIns);

QString experimentSuggestion(const StartingModel& model);

// "Your week, synthesized: 3 Mar to 10 Mar"
QString synthesisNoticeTitle(DateTime now);

}  // namespace tavi
