#include "app/import/testing/history_builder.h"

#include <random>

#include "app/import/session_figures.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kExtractionId[] = "in-app-sketch";

Moments spreadOver(const SessionSketch& sketch, int count) {
  Moments moments;
  for (int i = 0; i < count; ++i) moments.push_back(sketch.start + minutes(sketch.minutes) * i / count);
  return moments;
}

ActiveSpans spansOf(const HistoricalSession& session) {
  if (!session.startedAt || !session.handsOnMinutes) return {};
  const DateTime handOver = *session.startedAt + minutes(*session.handsOnMinutes);
  return {{*session.startedAt, handOver, true}, {handOver, session.at, false}};
}

std::vector<HistoricalProject> projectsOf(const std::vector<HistoricalSession>& sessions) {
  std::map<std::optional<QString>, ActiveSpans> spans;
  for (const HistoricalSession& session : sessions) {
    std::ranges::copy(spansOf(session), std::back_inserter(spans[session.projectLabel]));
  }
  return mapped(spans, [](const auto& project) {
    return HistoricalProject{project.first, ProjectElapsed::fromJson(buildProjectElapsed(project.second))};
  });
}

std::optional<InterleaveSeries> interleaveOf(const std::vector<HistoricalSession>& sessions) {
  ActiveSpans spans;
  for (const HistoricalSession& session : sessions) std::ranges::copy(spansOf(session), std::back_inserter(spans));
  return InterleaveSeries::fromJson(interleaveToJson(spans, mapped(spans, &ActiveSpan::start)));
}

}  // namespace

HistoricalSession sessionOf(const SessionSketch& sketch) {
  const Moments prompts = spreadOver(sketch, sketch.prompts);
  const int handsOn = sketch.handsOnMinutes.value_or(sketch.minutes / 3);
  HistoricalSession session{
      .at = sketch.start.toLocal() + minutes(sketch.minutes),
      .startedAt = sketch.start.toLocal(),
      .store = sketch.store,
      .sessionRef = fmt("{}-{}-{}", sketch.store, sketch.start.millisecondsSinceEpoch(), sketch.minutes),
      .projectLabel = sketch.project,
      .promptCount = sketch.prompts,
      .durationBucket = durationBucket(minutes(sketch.minutes)),
      .afterHoursPrompts = countWhere(prompts, isAfterHours),
      .repromptsWithin60s = countRepromptsWithin60s(prompts),
      .activeMinutes = sketch.minutes,
      .handsOnMinutes = handsOn,
      .agentSupervisingMinutes = sketch.minutes - handsOn,
      .toolCallCount = sketch.toolCalls};
  const ActiveSpans spans = spansOf(session);
  session.days = buildSessionDays({.prompts = prompts,
                                   .spans = &spans,
                                   .toolCalls = spreadOver(sketch, sketch.toolCalls),
                                   .failures = spreadOver(sketch, sketch.failures),
                                   .compactions = spreadOver(sketch, sketch.compactions)});
  return session;
}

HistoryExtraction extractionOf(const QString& store, std::vector<HistoricalSession> sessions) {
  sortBy(sessions, &HistoricalSession::at);
  for (HistoricalSession& session : sessions) session.store = store;
  HistoryExtraction extraction{.status = HistoricalImportStatus::loaded,
                               .store = store,
                               .extractionId = kExtractionId,
                               .schema = kHistorySchema};
  if (!sessions.empty()) {
    extraction.windowOldest = sessions.front().at;
    extraction.windowNewest = extraction.generatedAt = sessions.back().at;
  }
  const HistoryStore kind = historyStoreFromId(store);
  if (kind == HistoryStore::claudeCode || kind == HistoryStore::codex) {
    extraction.projects = projectsOf(sessions);
    extraction.interleave = interleaveOf(sessions);
    extraction.activeGapMinutes = inMinutes(kActiveGap);
    extraction.handsOnBoundary = kind == HistoryStore::codex ? kNearestLineBoundary : kHumanTurnBoundary;
    extraction.failureHoursCounted = extraction.compactionHoursCounted = true;
  }
  if (kind == HistoryStore::claudeCode) {
    extraction.promptBasis = kTypedOncePromptBasis;
    extraction.minutesBasis = kOwnedLinesAndSubagentsBasis;
    extraction.interruptedRunsCounted = true;
  }
  extraction.sessions = std::move(sessions);
  return extraction;
}

std::shared_ptr<const ImportedHistory> historyOf(const std::vector<HistoricalSession>& sessions) {
  std::map<QString, std::vector<HistoricalSession>> byStore;
  for (const HistoricalSession& session : sessions) byStore[session.store].push_back(session);
  auto loads = mapped(byStore, [](const auto& store) { return extractionOf(store.first, store.second); });

  CrossStoreProjects crossStore{.extractionId = kExtractionId};
  std::vector<HistoricalSession> measured;
  for (const HistoryExtraction& load : filtered(loads, &HistoryExtraction::hasElapsedProjects)) {
    crossStore.stores.insert(load.store);
    std::ranges::copy(load.sessions, std::back_inserter(measured));
  }
  if (crossStore.stores.size() < 2) return ImportedHistory::fromLoads(std::move(loads));
  crossStore.projects = projectsOf(measured);
  crossStore.interleave = interleaveOf(measured);
  return ImportedHistory::fromLoads(std::move(loads), std::move(crossStore));
}

std::shared_ptr<const ImportedHistory> syntheticYear(Date lastDay, int sessions, int days) {
  constexpr std::array kProjects{"ledger-api", "ledger-api", "ledger-api", "storefront", "storefront",
                                 "infra",      "mobile",     "docs-site",  "élan",       "search-index"};
  std::mt19937 random(1);
  const auto between = [&](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };

  std::vector<HistoricalSession> year;
  for (int index = 0; index < sessions; ++index) {
    Date day = lastDay.plusDays(-between(0, days - 1));
    if (day.weekday() > 5 && between(1, 5) > 1)
      day = std::max(day.plusDays(-between(2, 5)), lastDay.plusDays(1 - days));
    const bool isCodex = index % 4 == 3;
    const int length = between(4, 90) + (between(1, 8) == 1 ? between(30, 85) : 0);
    const int prompts = 1 + length / between(3, 9);
    HistoricalSession session = sessionOf({.start = day.at(7, between(0, 420) + between(0, 400), between(0, 59)),
                                           .minutes = length,
                                           .prompts = prompts,
                                           .handsOnMinutes = length * between(15, 70) / 100,
                                           .toolCalls = prompts * between(2, 11),
                                           .failures = between(0, prompts / 2),
                                           .compactions = between(0, length / 50),
                                           .project = kProjects[between(0, kProjects.size() - 1)],
                                           .store = isCodex ? "codex" : "claude_code"});
    session.primaryModel = isCodex ? "gpt-5-codex" : "claude-sonnet-4-5";
    session.inputTokens = prompts * between(100, 400);
    session.outputTokens = prompts * between(1000, 6000);
    session.cacheReadTokens = prompts * between(100'000, 900'000);
    session.contextWindowPeakTokens = between(20'000, 190'000);
    if (!isCodex) {
      session.cacheCreationTokens = prompts * between(2000, 30'000);
      session.subagentToolCallCount = between(1, 5) == 1 ? between(5, 60) : 0;
      session.subagentTranscriptsOwned = session.subagentToolCallCount > 0;
      for (SessionDay& entry : session.days) entry.interruptedRuns = 0;
      session.interruptedRuns = session.days.front().interruptedRuns = between(0, 9) / 7;
    }
    year.push_back(std::move(session));
  }
  return historyOf(year);
}

}  // namespace tavi
