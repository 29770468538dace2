#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/model/historical_session.h"

// Which models did a day's work, and the tokens that they wrote or took in new. Reads from cache enter no total.
namespace tavi {

struct SessionTokenEntry {
  DateTime start;
  DateTime at;
  QString project;
  QString store;
  std::optional<QString> model;
  std::optional<int> prompts;
  std::optional<std::int64_t> outputTokens;
  std::optional<std::int64_t> inputTokens;
  std::optional<std::int64_t> cacheCreationTokens;
  std::optional<std::int64_t> cacheReadTokens;
  std::optional<std::int64_t> contextWindowPeakTokens;

  // Cache counts alone are not enough.
  bool hasTokenCounts() const { return outputTokens || inputTokens; }
  // Input and cache writes, either of them alone too.
  std::optional<std::int64_t> newInputTokens() const { return tavi::newInputTokens(inputTokens, cacheCreationTokens); }
};

struct ModelTokenShare {
  std::optional<QString> model;  // Absent when it was not logged.
  std::int64_t tokens = 0;
  int colorIndex = 0;  // The model's rank in the day, so that it keeps its colour across projects.
};

struct ProjectTokenRow {
  QString project;
  std::vector<ModelTokenShare> shares;  // By rank.
};

struct ModelTokenSummary {
  std::vector<SessionTokenEntry> sessions;  // Earliest start first.
  std::vector<ProjectTokenRow> projects;    // Most tokens first.
  int sessionsWithoutTokens = 0;
};

using ProjectNamer = std::function<std::optional<QString>(const QString& label)>;

// Nothing when no session has token counts or a model.
std::optional<ModelTokenSummary> buildModelTokenSummary(std::span<const HistoricalSession> sessions,
                                                        const ProjectNamer& nameOf = {});

std::int64_t projectTokenTotal(const ProjectTokenRow& row);

QString modelFamilyLabel(const QString& model);         // "Opus 4.5", "Auto", or the name as it is
QString modelTokenLabel(const ModelTokenShare& share);  // Opus 4.5 12k
QString joinModelNames(const ProjectTokenRow& row);     // Opus 4.5 12k · Haiku 900
QString describeDayTokens(const ModelTokenSummary& summary);

}  // namespace tavi
