#include "app/screens/timeline/model/timeline_texts.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kDaysNamedByWeekday = 7;

struct Label {
  const char* id;
  const char* text;
};

constexpr Label kCheckLabels[] = {
    {"test", "Tests green"}, {"build", "Build clean"}, {"lint", "Lint clean"}, {"typecheck", "Types check"}};
constexpr Label kCheckpointLabels[] = {{"commit", "Work committed"}, {"push", "Work pushed"}};
constexpr Label kExternalMilestoneLabels[] = {
    {"pr_merged", "Pull request merged"}, {"issue_closed", "Issue closed"}, {"pr_opened", "Pull request opened"}};
constexpr Label kSourceLabels[] = {{"claude_code", "Claude Code"},
                                   {"cursor_mcp", "Cursor"},
                                   {"vscode_extension", "VS Code"},
                                   {"copilot_otel", "Copilot"},
                                   {"cli_agent", "CLI agent"}};

std::optional<QString> labelIn(std::span<const Label> labels, const std::optional<QString>& id) {
  const Label* found = firstWhere(labels, [&](const Label& label) { return id && *id == label.id; });
  return found ? std::optional<QString>(found->text) : std::nullopt;
}

}  // namespace

QString relativeDayLabel(Date day, Date today) {
  const int age = today - day;
  if (age == 0) return "Today";
  if (age == 1) return "Yesterday";
  return age <= kDaysNamedByWeekday ? weekdayName(day) : formatShortWeekdayDayMonth(day);
}

QString daySeparatorLabel(Date newer, Date older, Date today) {
  const int skipped = newer - older - 1;
  return skipped > 0 ? formatCount(skipped, "quiet day") : relativeDayLabel(older, today);
}

QString readingsLabel(QStringList measures) {
  for (qsizetype i = 1; i < measures.size(); ++i) {
    if (measures[i] != "HRV") measures[i] = measures[i].toLower();
  }
  return listWithAnd(measures) + " from your phone";
}

QString milestoneLabel(const DemandEvent& event) {
  if (event.kind == "verification_pass") return labelIn(kCheckLabels, event.commandClass).value_or("Checks passed");
  return labelIn(kExternalMilestoneLabels, event.kind)
      .value_or(labelIn(kCheckpointLabels, event.kind).value_or("Checkpoint"));
}

QString milestoneSubtitle(const DemandEvent& event) {
  return fmt("{} · {}", labelIn(kExternalMilestoneLabels, event.kind) ? "milestone" : "checkpoint",
             labelIn(kSourceLabels, event.toolType).value_or("paired tool"));
}

QStringList protectedWindowLines(const ProtectedWindow& window) {
  QStringList lines;
  if (window.meetingCount > 0) {
    lines.append(fmt("{} inside the window, {}", formatCount(*window.meetingCount, "meeting"),
                     formatCount(window.meetingMinutes, "minute")));
  }
  if (window.chatSwitchCount > 0) {
    lines.append(formatCount(*window.chatSwitchCount, "switch", "switches") + " to chat apps that day");
  }
  return lines;
}

QString recordingNoteText(std::optional<DateTime> startedAt, Date today) {
  if (!startedAt) return "Nothing to draw yet.";
  const QString day = startedAt->localDate() == today ? "today" : "on " + formatWeekdayDayMonth(*startedAt);
  return fmt("Recording started {} {}. Nothing to draw yet.", formatHourMinute(*startedAt), day);
}

}  // namespace tavi
