#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/metrics/dayfacts/day_facts.h"

// The facts of a day in plain English.
namespace tavi {

struct RepoDaySummary {
  QString name;  // Empty for the sessions outside any repository.
  int sessions = 0;
  int commits = 0;
  int pushed = 0;
  Duration time{};
};

// Most sessions first, then most commits, then by name; the unnamed one last.
std::vector<RepoDaySummary> repoDaySummaries(const DayFacts& facts);

// The one branch that a repository's sessions and commits name; nothing for none or several.
std::optional<QString> repoBranchOfDay(const DayFacts& facts, const QString& repository);

QString pushedPhrase(int pushed);  // "2 pushed", "none pushed"
std::optional<QString> verificationRunsPhrase(std::vector<DayFactsRun> runs);

// "Most of the day was in api on main: 3 commits over 2 sessions and 2 pushed."
QString describeDay(const DayFacts& facts);

// "3 commits in api, 2 pushed." Nothing for a day with too little to tell: under two entries, or only runs.
std::optional<QString> shortDaySummary(const DayFacts& facts);

}  // namespace tavi
