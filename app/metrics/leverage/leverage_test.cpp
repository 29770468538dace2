#include "app/import/testing/history_builder.h"
#include "app/metrics/leverage/leverage_texts.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(Leverage, ComparesWithTheWindowBeforeAcrossAClockChange) {
  const ScopedTimeZone zone("Europe/Berlin");
  const Date first(2025, 4, 3);
  const Date last = first.plusDays(6);
  auto earlier = sessionOf({.start = first.plusDays(-7).at(0), .prompts = 10, .toolCalls = 20});
  auto current =
      sessionOf({.start = first.at(9), .minutes = 120, .prompts = 12, .handsOnMinutes = 30, .toolCalls = 30});
  earlier.subagentTranscriptsOwned = 3;
  current.subagentTranscriptsOwned = 1;
  current.subagentToolCallCount = 10;
  current.toolCallsUndated = 4;
  current.outputTokens = 1;
  const auto history = historyOf({earlier, current, sessionOf({.start = last.at(9), .store = "vscode"}),
                                  sessionOf({.start = last.at(9), .prompts = 0, .toolCalls = 5, .store = "codex"})});

  const LeverageWindow window = readRetrospectiveLeverage(*history, first, last);
  ASSERT_EQ(window.tools.size(), 2u);
  EXPECT_EQ(window.toolsWithoutPrompts, 1);
  const ToolLeverage& tool = window.tools[0];
  EXPECT_EQ(toolCallsLine(tool, window), "30 calls · 12 prompts · +0.5 on 2.0 in the 7 days before");
  EXPECT_EQ(subagentShareLine(tool), "25% ISSUED BY SUBAGENTS · 4 MORE CALLS CARRIED NO DATE, SO THE COUNT IS A FLOOR");
  EXPECT_EQ(
      agentsWorkingLine(tool, window),
      "Agents were working for 75% of your sessions' active time. 1 helper agent ran, against 3 in the 7 days before.");
  EXPECT_EQ(tokensPerPromptLine(window),
            "TOKENS PER PROMPT · NO TOKEN COUNTS IN: VS CODE · IN THE STORE, NOT READ BY THIS APP: CLAUDE CODE");
  EXPECT_FALSE(leveragePair(window.tools[1]));

  EXPECT_FALSE(readRetrospectiveLeverage(*history, first.plusDays(-7), last).earlierDays);
  EXPECT_EQ(readRetrospectiveLeverage(*history, last.plusDays(1), last.plusDays(2)).absence,
            LeverageAbsence::notCollected);
  EXPECT_EQ(readRetrospectiveLeverage(*history, first.plusDays(1), first.plusDays(2)).absence,
            LeverageAbsence::nothingRecorded);
}

TEST(Leverage, ReadsOnlyLiveProjectsAsOneToolAndListsThemFirst) {
  ProjectPeriods answer{.contexts = {{.buckets = {{.promptCount = 99, .toolCallCount = 99}}}}};
  EXPECT_FALSE(liveLeverageWindow(answer));
  answer.contexts.push_back({.provenance = TelemetryProvenance::live(), .buckets = {{.toolCallCount = 1200}}});
  EXPECT_EQ(liveLeverageWindow(answer).value().absence, LeverageAbsence::ratioNotMeasurable);
  answer.contexts.back().buckets.push_back({.promptCount = 4, .toolCallCount = 4});

  const auto source = LeverageSource::fromWindows(
      {{.provenance = TelemetryProvenance::retrospective()}, liveLeverageWindow(answer).value()});
  const LeverageWindow& live = source.windows.front();
  EXPECT_EQ(toolCallsLine(live.tools.at(0), live), "1,204 calls · 4 prompts");
  EXPECT_EQ(subagentShareLine(live.tools[0]), "NO TOOL COLUMN ON THIS READ · EVERY PAIRED TOOL TOGETHER");
}

TEST(Leverage, ComparesTheRatiosAsTheyAreShown) {
  struct Case {
    double earlier;
    double current;
    const char* phrase;
  };
  for (const auto [earlier, current, phrase] :
       {Case{2.04, 2.06, "+0.1 on"}, Case{2.06, 2.04, "−0.1 on"}, Case{2.01, 2.04, "level with"},
        Case{2.5, 2.0, "−0.5 on"}, Case{3.44, 3.56, "+0.2 on"}, Case{0.05, 0.0, "−0.1 on"}}) {
    const LeverageComparison ratios{.earlierRatio = earlier, .currentRatio = current};
    EXPECT_EQ(comparisonPhrase(ratios), phrase) << earlier << ' ' << current;
    EXPECT_EQ(isLevelComparison(ratios), QString(phrase) == "level with") << earlier << ' ' << current;
  }
}

TEST(Leverage, SaysWhyNoToolIsCompared) {
  const Date first(2025, 3, 10);
  const Date last = first.plusDays(6);
  const auto reached = historyOf({sessionOf({.start = first.plusDays(-7).at(9), .prompts = 0, .toolCalls = 3}),
                                  sessionOf({.start = first.at(9), .toolCalls = 10})});
  EXPECT_EQ(noComparisonLine(readRetrospectiveLeverage(*reached, first, last)),
            "THESE TOOLS HAD NO PROMPTS IN THE 7 DAYS BEFORE");
  const auto recent = historyOf({sessionOf({.start = first.at(9), .toolCalls = 10})});
  EXPECT_EQ(noComparisonLine(readRetrospectiveLeverage(*recent, first, last)),
            "YOUR HISTORY DOESN'T GO BACK FAR ENOUGH TO COMPARE");
  const auto compared = historyOf({sessionOf({.start = first.plusDays(-7).at(9), .toolCalls = 3}),
                                   sessionOf({.start = first.at(9), .toolCalls = 10})});
  EXPECT_FALSE(noComparisonLine(readRetrospectiveLeverage(*compared, first, last)));
  ProjectPeriods answer{
      .contexts = {{.provenance = TelemetryProvenance::live(), .buckets = {{.promptCount = 4, .toolCallCount = 8}}}}};
  EXPECT_EQ(noComparisonLine(liveLeverageWindow(answer).value()), "NO EARLIER WINDOW ON THIS READ");
}

TEST(Leverage, TellsTheImportedAbsenceBeforeTheLiveOne) {
  const LeverageWindow live{.provenance = TelemetryProvenance::live(), .absence = LeverageAbsence::ratioNotMeasurable};
  const LeverageWindow imported{.provenance = TelemetryProvenance::retrospective(),
                                .absence = LeverageAbsence::nothingRecorded};
  EXPECT_EQ(leverageEmptyAbsence(LeverageSource::fromWindows({imported, live})), LeverageAbsence::nothingRecorded);
  EXPECT_EQ(leverageEmptyAbsence(LeverageSource::fromWindows({live})), LeverageAbsence::ratioNotMeasurable);
  EXPECT_EQ(leverageEmptyAbsence({}), std::nullopt);
}

}  // namespace
}  // namespace tavi
