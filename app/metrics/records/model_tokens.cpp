#include "app/metrics/records/model_tokens.h"

#include "app/import/model_family.h"
#include "base/lists.h"
#include "base/ordered_map.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using TokensByModel = OrderedMap<std::optional<QString>, std::int64_t>;

std::int64_t written(const SessionTokenEntry& entry) { return entry.outputTokens.value_or(0); }

std::int64_t takenInNew(const SessionTokenEntry& entry) { return entry.newInputTokens().value_or(0); }

SessionTokenEntry entryOf(const HistoricalSession& session, const ProjectNamer& nameOf) {
  const auto& label = session.projectLabel;
  const auto name = label && nameOf ? nameOf(*label) : std::nullopt;
  return {.start = session.startedAt.value_or(session.at),
          .at = session.at,
          .project = name.value_or(label.value_or("No project")),
          .store = session.store,
          .model = usableModelName(session.primaryModel),
          .prompts = session.promptCount,
          .outputTokens = session.outputTokens,
          .inputTokens = session.inputTokens,
          .cacheCreationTokens = session.cacheCreationTokens,
          .cacheReadTokens = session.cacheReadTokens,
          .contextWindowPeakTokens = session.contextWindowPeakTokens};
}

std::vector<ProjectTokenRow> projectRows(const std::vector<SessionTokenEntry>& counted) {
  OrderedMap<QString, TokensByModel> byProject;
  TokensByModel ofDay;
  for (const SessionTokenEntry& entry : counted) {
    const std::int64_t tokens = written(entry) + takenInNew(entry);
    byProject[entry.project][entry.model] += tokens;
    ofDay[entry.model] += tokens;
  }
  auto ranked = ofDay.keys();
  sortByDescending(ranked, [&](const auto& model) { return ofDay.value(model); });

  std::vector<ProjectTokenRow> rows;
  for (const auto& [project, byModel] : byProject) {
    ProjectTokenRow& row = rows.emplace_back(project);
    for (int rank = 0; rank < std::ssize(ranked); ++rank) {
      if (const auto tokens = byModel.value(ranked[rank]); tokens > 0)
        row.shares.push_back({ranked[rank], tokens, rank});
    }
  }
  sortByDescending(rows, projectTokenTotal);
  return rows;
}

// The first two numbers of one or two digits, which leaves out a date.
QString versionIn(const QString& model) {
  static const QRegularExpression number("(?<![0-9])[0-9]{1,2}(?![0-9])");
  QStringList numbers;
  for (auto matches = number.globalMatch(model); matches.hasNext() && numbers.size() < 2;) {
    numbers << matches.next().captured();
  }
  return numbers.join('.');
}

}  // namespace

std::optional<ModelTokenSummary> buildModelTokenSummary(std::span<const HistoricalSession> sessions,
                                                        const ProjectNamer& nameOf) {
  auto entries = mapped(sessions, [&](const HistoricalSession& session) { return entryOf(session, nameOf); });
  sortBy(entries, &SessionTokenEntry::start);
  const auto counted = filtered(entries, &SessionTokenEntry::hasTokenCounts);
  if (counted.empty() && !firstWhere(entries, &SessionTokenEntry::model)) return std::nullopt;
  const int withoutTokens = int(entries.size() - counted.size());
  return ModelTokenSummary{std::move(entries), projectRows(counted), withoutTokens};
}

std::int64_t projectTokenTotal(const ProjectTokenRow& row) { return sumOf(row.shares, &ModelTokenShare::tokens); }

QString modelFamilyLabel(const QString& model) {
  static const QRegularExpression familyWord(R"(\b(opus|sonnet|haiku|fable)\b)");
  const QString name = trim(model);
  if (classifyModelFamily(name) == kAutoRouterFamily) return "Auto";
  const QString lower = name.toLower();
  const auto family = familyWord.match(lower);
  if (!family.hasMatch() || !lower.contains("claude")) return name;
  return trim(fmt("{} {}", capitalizeFirst(family.captured()), versionIn(lower)));
}

QString modelTokenLabel(const ModelTokenShare& share) {
  return fmt("{} {}", share.model ? modelFamilyLabel(*share.model) : "Model not logged",
             formatCompactCount(share.tokens));
}

QString joinModelNames(const ProjectTokenRow& row) {
  QStringList labels;
  for (const ModelTokenShare& share : row.shares) labels << modelTokenLabel(share);
  return labels.join(" · ");
}

QString describeDayTokens(const ModelTokenSummary& summary) {
  const auto counted = filtered(summary.sessions, &SessionTokenEntry::hasTokenCounts);
  if (counted.empty()) {
    return fmt("No token counts came with this day's {}.", formatCount(std::ssize(summary.sessions), "session"));
  }
  const bool isOne = counted.size() == 1;
  QString text = fmt(
      "{} wrote {} tokens and took in {} new.",
      isOne ? "In one session the model" : fmt("Across {} sessions the models", groupThousands(std::ssize(counted))),
      formatCompactCount(sumOf(counted, written)), formatCompactCount(sumOf(counted, takenInNew)));
  const auto reread = sumOf(counted, [](const SessionTokenEntry& entry) { return entry.cacheReadTokens.value_or(0); });
  if (reread > 0)
    text += fmt(" {} read another {} again from cache.", isOne ? "It" : "They", formatCompactCount(reread));
  if (summary.sessionsWithoutTokens > 0) {
    text += fmt(" {} logged no token counts.", formatCount(summary.sessionsWithoutTokens, "other session"));
  }
  return text;
}

}  // namespace tavi
