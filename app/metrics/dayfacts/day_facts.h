#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "base/enum_table.h"
#include "base/json.h"

// What happened on one calendar day: the agent sessions, and the commits that the user made where they worked.
namespace tavi {

enum class DayFactsAgent { claudeCode, codex, cursor, vscode, copilotCli, other };

inline constexpr auto kDayFactsAgents = enumTable<DayFactsAgent>({
    {DayFactsAgent::claudeCode, "claude_code"},
    {DayFactsAgent::codex, "codex"},
    {DayFactsAgent::cursor, "cursor"},
    {DayFactsAgent::vscode, "vscode"},
    {DayFactsAgent::copilotCli, "copilot_cli"},
    {DayFactsAgent::other, "other"},
});

// Clipped to the day.
struct DayFactsSession {
  DateTime start;
  DateTime end;
  DayFactsAgent agent = DayFactsAgent::other;
  std::optional<QString> repository;
  std::optional<QString> branch;
  Duration agentTime{};
  Duration awaitingTime{};
  std::optional<Duration> activeTime;

  Json toJson() const;
  static DayFactsSession fromJson(const Json& json);
  bool operator==(const DayFactsSession&) const = default;
};

struct DayFactsCommit {
  DateTime at;  // The author's time.
  QString repository;
  std::optional<QString> branch;
  QString subject;
  bool pushed = false;

  Json toJson() const;
  static DayFactsCommit fromJson(const Json& json);
  bool operator==(const DayFactsCommit&) const = default;
};

// A verification run.
struct DayFactsRun {
  DateTime at;
  bool ok = false;
  std::optional<QString> repository;
  std::optional<int> testCount;

  Json toJson() const;
  static DayFactsRun fromJson(const Json& json);
  bool operator==(const DayFactsRun&) const = default;
};

// The time that the user attended one repository, or work outside any.
struct DayFactsOwnTime {
  std::optional<QString> repository;
  Duration time{};

  Json toJson() const;
  static DayFactsOwnTime fromJson(const Json& json);
  bool operator==(const DayFactsOwnTime&) const = default;
};

struct DayFacts {
  Date day;
  std::vector<DayFactsSession> sessions;  // Earliest start first.
  std::vector<DayFactsCommit> commits;    // Earliest first.
  // The builder has no source for these three; they belong to the stored form.
  std::vector<DayFactsRun> runs;
  bool retro = false;
  std::vector<DayFactsOwnTime> own;

  bool isEmpty() const { return sessions.empty() && commits.empty() && runs.empty(); }
  // The one branch that the day's commits to a repository came from; nothing for none or several.
  std::optional<QString> dominantBranch(const QString& repository) const;

  Json toJson() const;
  // Throws JsonError for anything malformed: read it with `json.as<DayFacts>()`.
  static DayFacts fromJson(const Json& json);
  bool operator==(const DayFacts&) const = default;
};

}  // namespace tavi
