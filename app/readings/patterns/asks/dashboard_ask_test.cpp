#include "app/readings/patterns/asks/dashboard_ask.h"

#include "app/model/testing/check_in_builder.h"
#include "app/readings/patterns/asks/ask_choice.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using enum DashboardAskKind;
using testing::ElementsAre;
using testing::IsEmpty;

const DateTime kWednesday = "2026-03-04T14:00"_at;

DashboardAskInputs everything() {
  return {.experiment = ExperimentCardModel{.id = "move", .title = "Mute chat"},
          .intentionDue = true,
          .declaredAndRecorded = "You said so",
          .synthesisHeadline = "A week",
          .importBehind = true,
          .protectedHours = ProtectedHours{9, 12}};
}

std::vector<DashboardAskKind> kinds(const DashboardAskInputs& inputs, DateTime now, DashboardRange range) {
  return mapped(buildDashboardAsk(inputs, now, range), &DashboardAsk::kind);
}

TEST(DashboardAsk, DependsOnTheRangeAndWaitsForTheProtectedWindow) {
  DashboardAskInputs inputs = everything();
  EXPECT_THAT(kinds(inputs, kWednesday, DashboardRange::today), ElementsAre(intention, experimentProposal));
  EXPECT_THAT(kinds(inputs, kWednesday, DashboardRange::week),
              ElementsAre(experimentProposal, declaredAndRecorded, importRefresh, synthesis));
  EXPECT_THAT(kinds(inputs, kWednesday, DashboardRange::month), IsEmpty());

  const DateTime morning = kWednesday - 4h;
  EXPECT_THAT(rangesWithLabourAsks(inputs, morning), ElementsAre(DashboardRange::today));
  inputs.shownKinds = {importRefresh};
  EXPECT_THAT(kinds(inputs, morning, DashboardRange::week), ElementsAre(importRefresh, synthesis));
}

TEST(DashboardAsk, ComesBackAfterADismissal) {
  for (const auto& [kind, range, back] : {std::tuple{intention, DashboardRange::today, "2026-03-05"_at},
                                          {experimentProposal, DashboardRange::week, "2026-03-09"_at},
                                          {importRefresh, DashboardRange::week, "2026-04-01"_at}}) {
    DashboardAskInputs inputs = everything();
    inputs.askEvents = {*AskEvent::fromJson(AskEvent{kind, kWednesday, "another"}.toJson())};
    EXPECT_FALSE(containsValue(kinds(inputs, back - 1ms, range), kind));
    EXPECT_TRUE(containsValue(kinds(inputs, back, range), kind));
  }

  DashboardAskInputs inputs{.experiment = chooseExperimentAsk(
                                {.clinicianSuggestion = ClinicianSuggestion{.id = "7", .title = "Walk"}}, kWednesday),
                            .askEvents = {{experimentProposal, kWednesday, "move"}}};
  EXPECT_EQ(buildDashboardAsk(inputs, kWednesday, DashboardRange::week).at(0).title,
            "Suggested by your clinician: Walk");
  inputs.askEvents.push_back({experimentProposal, kWednesday, "clinician-7"});
  EXPECT_THAT(kinds(inputs, kWednesday, DashboardRange::week), IsEmpty());
}

TEST(ExperimentAsk, PrefersADebriefThenTheOldestRunningThenAProposal) {
  ExperimentAskInputs inputs{.nextMove = NextMove{"move", "Mute chat", "", true},
                             .clinicianSuggestion = ClinicianSuggestion{.id = "7"}};
  const auto chosen = [&] { return chooseExperimentAsk(inputs, kWednesday).value(); };
  EXPECT_EQ(chosen().id, "clinician-7");
  inputs.responses.set("clinician-7", JsonObject{{"response", "declined"}});
  EXPECT_EQ(chosen().id, "move");

  inputs.responses.set("clinician-7", JsonObject{{"response", "accepted"}, {"at", "2026-03-03"}});
  EXPECT_EQ(chosen().progress, (ExperimentProgress{0, 4, "check-ins"}));
  inputs.workExperiment = {.id = "loop",
                           .remedySlug = "commit-at-green",
                           .status = WorkExperimentStatus::active,
                           .createdAt = "2026-03-02"_at};
  EXPECT_EQ(chosen().id, "loop");

  inputs.workExperiment->status = WorkExperimentStatus::completed;
  EXPECT_EQ(chosen().stage, ExperimentStage::debrief);
  inputs.workExperiment->verdict = WorkVerdict::helped;
  EXPECT_EQ(chosen().id, "clinician-7");
}

// A move taken on comes to its debrief once its week has closed, read over that week against the measure it was
// accepted with; the latest unresolved one is the one asked about.
TEST(ExperimentAsk, DebriefsTheLatestMoveTakenOnOnceItsWeekHasClosed) {
  const JsonObject measured{{"slug", "commit-at-green"}, {"metric", "commits_per_day"}, {"value", 2}};
  JsonObject responses{
      {"older", JsonObject{{"response", "accepted"}, {"at", "2026-02-23T09:00"}, {"title", "Batch the reviews"}}},
      {"resolved", JsonObject{{"response", "accepted"}, {"at", "2026-03-03T09:00"}, {"outcome", "kept"}}},
      {"declined", JsonObject{{"response", "declined"}, {"at", "2026-03-03T09:00"}}},
      {"move", JsonObject{{"response", "accepted"},
                          {"at", "2026-03-04T09:00"},
                          {"title", "Commit at the next green run"},
                          {"preregistered", measured}}},
  };
  std::vector<std::tuple<WorkTargetMetric, Date, Date>> reads;
  std::optional<double> after = 3.5;
  const MoveMeasureReader reader = [&](WorkTargetMetric metric, Date first, Date last) {
    reads.emplace_back(metric, first, last);
    return after;
  };
  const Date sunday(2026, 3, 8);
  const std::vector<CheckIn> checkIns{checkInAt("2026-02-22T10:00"_at), checkInAt("2026-02-24T10:00"_at),
                                      checkInAt("2026-03-01T22:00"_at), checkInAt("2026-03-02T08:00"_at)};
  EXPECT_EQ(moveReadoutDue(responses, checkIns, sunday, reader)->id, "older");  // The later one still runs.

  auto readout = moveReadoutDue(responses, checkIns, sunday.plusDays(1), reader).value();
  EXPECT_EQ(readout.id, "move");
  EXPECT_EQ(readout.title, "Commit at the next green run");
  EXPECT_EQ(readout.sentence, "Commits a day went from 2 to 3.5 the week you ran it.");
  EXPECT_TRUE(readout.hasComparison);
  EXPECT_EQ(readout.afterValue, 3.5);
  EXPECT_THAT(reads, ElementsAre(std::tuple(WorkTargetMetric::commitsPerDay, Date(2026, 3, 4), sunday)));

  after.reset();
  readout = moveReadoutDue(responses, checkIns, sunday.plusDays(1), reader).value();
  EXPECT_EQ(readout.sentence, "Commits a day was 2 before it, and nothing was logged the week you ran it.");
  EXPECT_FALSE(readout.hasComparison);

  // Without a measure, the check-ins of its week from the moment it was taken on.
  responses.set("move", JsonObject{{"response", "resolved"}});
  readout = moveReadoutDue(responses, checkIns, sunday.plusDays(1), reader).value();
  EXPECT_EQ(readout.id, "older");
  EXPECT_EQ(readout.sentence, "2 check-ins the week you ran it.");
  EXPECT_FALSE(readout.hasComparison);
  EXPECT_EQ(moveReadoutDue(responses, {}, sunday.plusDays(1), reader)->sentence, "No check-ins the week you ran it.");

  responses.set("older", JsonObject{{"response", "accepted"}, {"at", "2026-02-23T09:00"}, {"outcome", "dropped"}});
  EXPECT_FALSE(moveReadoutDue(responses, checkIns, sunday.plusDays(1), reader));
}

TEST(ExperimentAsk, CountsCalendarDaysAcrossTheClockChange) {
  const ScopedTimeZone berlin("Europe/Berlin");
  const WorkExperiment experiment{.createdAt = "2026-03-26T10:00"_at, .activeUntil = "2026-04-02T10:00"_at};
  for (const auto& [now, day] : {std::pair{"2026-03-20"_at, 1}, {"2026-03-30"_at, 5}, {"2026-04-20"_at, 7}}) {
    EXPECT_EQ(experimentProgressFor(now, experiment), (ExperimentProgress{day, 7, "days"}));
  }
}

TEST(AskChoice, HoldsAllButCareAndWhatIsShownInsideTheWindow) {
  const std::vector candidates{AskKind::identityBackup, AskKind::pulseWave, AskKind::whatsNew};
  AskContext context{ProtectedHours{9, 12}, kWednesday};
  EXPECT_EQ(chooseAsk(candidates, context), AskKind::whatsNew);
  context.now -= 4h;
  EXPECT_EQ(chooseAsk(candidates, context), AskKind::identityBackup);
  context.shownKind = AskKind::pulseWave;
  EXPECT_EQ(chooseAsk(candidates, context), AskKind::pulseWave);
}

}  // namespace
}  // namespace tavi
