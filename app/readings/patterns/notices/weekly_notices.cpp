#include "app/readings/patterns/notices/weekly_notices.h"

#include "app/readings/patterns/notices/delivery.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr Duration kExperimentAfterSetup = elapsedDays(4);
constexpr Duration kSynthesisAfterSetup = elapsedDays(6);
constexpr Duration kWeek = elapsedDays(7);
constexpr int kMonday = 1;
constexpr int kWednesday = 3;
constexpr int kFriday = 5;
constexpr auto kWeekAheadTitle = "The week ahead";

QString targetWords(const StartingModel& model) { return kProtectionTargets.label(*model.protectionTarget).toLower(); }

bool holdsKind(std::span<const Notice> inbox, NoticeKind kind) {
  return std::ranges::find(inbox, kind, &Notice::kind) != inbox.end();
}

bool holdsTitle(std::span<const Notice> inbox, const QString& title) {
  return std::ranges::find(inbox, title, &Notice::title) != inbox.end();
}

// Compares instants, which spares a zone lookup for each of thousands of records.
auto fallsOn(Date day) {
  return [start = day.midnight(), end = day.plusDays(1).midnight()](DateTime at) { return start <= at && at < end; };
}

std::optional<DateTime> experimentDueAt(const NoticeInputs& inputs) {
  if (!inputs.model.completedAt || inputs.checkIns.empty() || !inputs.model.interferenceLine().offersMoves() ||
      holdsKind(inputs.existing, NoticeKind::experiment)) {
    return std::nullopt;
  }
  return *inputs.model.completedAt + kExperimentAfterSetup;
}

std::optional<DateTime> synthesisDueAt(const NoticeInputs& inputs) {
  if (!inputs.model.completedAt || inputs.checkIns.empty()) return std::nullopt;
  DateTime due = *inputs.model.completedAt + kSynthesisAfterSetup;
  for (const Notice& notice : inputs.existing) {
    if (notice.kind == NoticeKind::synthesis) due = std::max(due, notice.at + kWeek);
  }
  return due;
}

bool promptWanted(const NoticeInputs& inputs, DateTime now) {
  const auto isToday = fallsOn(now.localDate());
  const auto isTodaysPrompt = [&](const Notice& notice) {
    return notice.kind == NoticeKind::prompt && isToday(notice.at);
  };
  return inputs.model.interferenceLine().notch >= InterferenceNotch::suggest &&
         std::ranges::none_of(inputs.existing, isTodaysPrompt) &&
         deliverableNow(protectedWindowFor(inputs.model), now, TaviDelivery::reflectionPrompt) &&
         promptDue(inputs.model.reflectionCadence, now.localDate(), inputs.checkIns);
}

bool weekAheadWanted(const NoticeInputs& inputs, DateTime now) {
  return inputs.model.protectionTarget && inputs.model.interferenceNotch == InterferenceNotch::anticipate &&
         now.localDate().weekday() == kMonday && !holdsTitle(inputs.existing, kWeekAheadTitle);
}

QString dayOneBody(const StartingModel& model) {
  return fmt("Just work. First to show up are usually {}, and that is normally about a day.",
             leadingPriorityWords(model).join(", "));
}

QString promptBody(const StartingModel& model) {
  if (!model.protectionTarget) return "How did the last work block feel? Capturing it takes half a minute.";
  return fmt("How did the last work block feel, and did your {} hold? Capturing it takes half a minute.",
             targetWords(model));
}

QString weekAheadBody(const NoticeInputs& inputs) {
  return fmt(
      "The week ahead is where your {} gets spent or kept. {}Tavi will watch it this week and tell you what it saw.",
      targetWords(inputs.model), inputs.importLine ? *inputs.importLine + ". " : QString());
}

// The store keeps one row an id, so a repeat gets "-2", "-3" and so on.
QString unusedId(const QString& id, std::span<const Notice> existing, std::span<const Notice> batch) {
  QString candidate = id;
  const auto isCandidate = [&](const Notice& notice) { return notice.id == candidate; };
  for (int repeat = 2; firstWhere(existing, isCandidate) || firstWhere(batch, isCandidate); ++repeat) {
    candidate = fmt("{}-{}", id, repeat);
  }
  return candidate;
}

}  // namespace

std::vector<Notice> WeeklyNotices::build(const NoticeInputs& inputs, std::span<const PatternFinding> patterns,
                                         DateTime now) {
  std::vector<Notice> batch;
  const auto add = [&](const QString& subject, NoticeKind kind, QString title, QString body) {
    QString id = unusedId(fmt("notice-{}-{}", subject, now.millisecondsSinceEpoch()), inputs.existing, batch);
    batch.push_back({std::move(id), now, kind, std::move(title), std::move(body)});
  };
  const auto hasCome = [&](std::optional<DateTime> due) { return due && *due <= now; };

  // "Give it a day" would be false over an imported record: the history's findings are there already.
  if (inputs.checkIns.empty() && !inputs.historyImported && !holdsKind(inputs.existing, NoticeKind::pattern)) {
    batch.push_back({kDayOneNoticeId, now, NoticeKind::pattern, "Give it a day", dayOneBody(inputs.model)});
  }
  for (const PatternFinding& pattern : patterns) {
    if (holdsTitle(inputs.existing, pattern.title)) continue;
    add(kInsightPriorities.id(pattern.priority), NoticeKind::pattern, pattern.title, pattern.body);
  }
  if (promptWanted(inputs, now)) add("prompt", NoticeKind::prompt, "A 30-second check-in?", promptBody(inputs.model));
  if (hasCome(experimentDueAt(inputs))) {
    add("experiment", NoticeKind::experiment, "A small experiment for this week", experimentSuggestion(inputs.model));
  }
  if (weekAheadWanted(inputs, now)) add("protection", NoticeKind::pattern, kWeekAheadTitle, weekAheadBody(inputs));
  if (hasCome(synthesisDueAt(inputs))) {
    add("synthesis", NoticeKind::synthesis, synthesisNoticeTitle(now),
        "Your weekly synthesis is ready. Ask Tavi to unpack what is becoming true about how you work.");
  }
  return batch;
}

bool drawsOnWorkSignals(const Notice& notice) {
  return notice.kind == NoticeKind::pattern && notice.title == kWeekAheadTitle;
}

std::vector<Notice> withAnsweredPromptsRead(std::vector<Notice> notices, std::span<const CheckIn> checkIns) {
  const CheckIn* latest = maxBy(checkIns, &CheckIn::at);
  if (!latest) return notices;
  for (Notice& notice : notices) notice.read |= notice.kind == NoticeKind::prompt && notice.at <= latest->at;
  return notices;
}

std::vector<Notice> withoutADayToComeOverAnImport(std::vector<Notice> notices, bool historyImported) {
  if (historyImported)
    std::erase_if(notices, [](const Notice& notice) { return notice.id == kDayOneNoticeId && !notice.read; });
  return notices;
}

std::optional<DateTime> WeeklyNotices::nextDue(const NoticeInputs& inputs, DateTime now) {
  std::optional<DateTime> next;
  const auto consider = [&](std::optional<DateTime> at) {
    if (at > now && (!next || at < next)) next = at;
  };
  consider(experimentDueAt(inputs));
  consider(synthesisDueAt(inputs));

  // The other notices come with a new day, or with the end of the window that held them back.
  const Date today = now.localDate();
  if (const auto window = protectedWindowOn(protectedWindowFor(inputs.model), today)) {
    if (promptWanted(inputs, window->end)) consider(window->end);
  }
  for (Date day = today.plusDays(1); day <= today.plusDays(7); ++day) {
    if (promptWanted(inputs, day.midnight()) || weekAheadWanted(inputs, day.midnight())) consider(day.midnight());
  }
  return next;
}

bool promptDue(ReflectionCadence cadence, Date today, std::span<const CheckIn> checkIns) {
  const int weekday = today.weekday();
  const bool isPromptDay = cadence == ReflectionCadence::dailyCheckIn ||
                           (cadence == ReflectionCadence::weeklyOnly && weekday == kFriday) ||
                           (cadence == ReflectionCadence::threePerWeek &&
                            (weekday == kMonday || weekday == kWednesday || weekday == kFriday));
  return isPromptDay && std::ranges::none_of(checkIns, fallsOn(today), &CheckIn::at);
}

QString experimentSuggestion(const StartingModel& model) {
  if (!model.currentIntention) {
    return "Tomorrow, pick one block you care about, protect it, and note how it rated. One block, one day.";
  }
  switch (*model.currentIntention) {
    case TaviIntention::protectDeepWork:
    case TaviIntention::improveConsistency:
      return fmt("Tomorrow, block 90 minutes for {} and mute chat for it. One block, one day. Then note how it rated.",
                 model.protectionTarget ? "your " + targetWords(model) : QString("the work that matters most"));
    case TaviIntention::reduceFragmentation:
      return "Pick one afternoon and batch every tool-switch: one window for chat, one for code. Note whether the "
             "block after felt different.";
    case TaviIntention::betterDecisionsUnderLoad:
      return "Move one decision-heavy task into your strongest-rated window tomorrow and out of the post-meeting slot.";
    default:
      return "Take a real 10-minute break between your next two work blocks, away from the screen, and rate the second "
             "block.";
  }
}

QString synthesisNoticeTitle(DateTime now) { return "Your week, synthesized: " + formatDaysFromTo(now - kWeek, now); }

}  // namespace tavi
