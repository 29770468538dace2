#include <signal.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "app/checkins/synced_check_ins.h"
#include "app/import/projects/work_contexts.h"
#include "app/import/testing/agent_home.h"
#include "app/model/testing/check_in_builder.h"
#include "app/model/testing/check_in_year.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"
#include "base/wording.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

constexpr char kProjectKey[] = "ctx-atlas";
constexpr char kReviewAsk[] = "What you said, and what the log says";
constexpr char kReview[] = "Here's what you said, beside what was recorded.";

// Days from today to the coming Friday, today when it is one.
int daysToFriday() { return (5 - systemClock().today().weekday() + 7) % 7; }

JsonObject scoreRow(const char* name, double value) {
  return {{"name", name}, {"unitName", "score_0_100"}, {"value", value}, {"provenanceClass", "historical_import"}};
}

// A week's four load scales, each at `load`.
JsonArray loadRows(double load) {
  JsonArray rows;
  for (const char* name : {"tlx_mental_demand", "tlx_temporal_demand", "tlx_effort", "tlx_frustration"})
    rows.push_back(scoreRow(name, load).set("median", load));
  return rows;
}

// Settings with which the program syncs with the account.
JsonObject settingsOfASyncingUser(const char* theme) {
  return settingsOfAReturningUser()
      .set("consent_cloud_sync_grant", JsonObject{{"grantedAtUtc", systemClock().now().toUtc()}})
      .set("theme_mode", theme);
}

// The Dashboard's checks of the week on the real program, which sees the calendar run ahead to the days that they ask
// on, against the fake backend's readings of the weeks up to `through`'s. One project runs hotter than the others.
class DashboardChecks : public testing::Test {
 protected:
  void SetUp() override {
    JsonObject settings = settingsOfASyncingUser("dark");
    JsonObject model = settings["tavi_starting_model"].members();
    writeProgramSettings(settings.set("tavi_starting_model", model.set("interference_line", "suggest")));
    ASSERT_TRUE(WorkContextRegistry().nameContext(kProjectKey, "Atlas"));
    writeSampleHistories(friday.plusDays(-1), 14);
    ASSERT_NO_FATAL_FAILURE(linkAnAccount(backend.url()));
  }

  // Four weeks before the one of `through` and that week itself, as the account reads them from the tools.
  void readWeeksThrough(Date through) {
    JsonArray whole;
    JsonArray byContext;
    for (int back = 4; back >= 0; --back) {
      const QString monday = through.weekStart().plusDays(-7 * back).key();
      whole.push_back(JsonObject{{"weekStartDate", monday}, {"allMetrics", loadRows(50 + back)}});
      const auto context = [](const char* key, double load) {
        return JsonObject{{"workContextKey", key}, {"subscales", loadRows(load)}};
      };
      byContext.push_back(JsonObject{{"weekStartDate", monday},
                                     {"wholeWeek", loadRows(50 + back)},
                                     {"contexts", JsonArray{context(kProjectKey, 72), context("ctx-docs", 48)}}});
    }
    backend.answer("GET /api/user/user-ada/metrics/weekly", JsonObject{{"data", whole}});
    backend.answer("GET /api/user/user-ada/metrics/weekly/by-context", JsonObject{{"data", byContext}});
    backend.answer("GET /v1/work-loop/history", JsonObject{{"experiments", JsonArray{}}});
    // The tools' two days before, which a change to try is measured on.
    JsonArray buckets;
    for (const int back : {2, 1}) {
      buckets.push_back(JsonObject{{"date", through.plusDays(-back).key()},
                                   {"promptCount", 30},
                                   {"sessionMinutes", 240},
                                   {"longestUnbrokenBlockMinutes", 40 + back}});
    }
    backend.answer("GET /v1/tool-telemetry/demand",
                   JsonObject{{"windowStart", through.plusDays(-30).midnight().toUtc()},
                              {"windowEnd", through.midnight().toUtc()},
                              {"buckets", buckets}});
  }

  void launch(Date on) {
    readWeeksThrough(on);
    program.emplace(RunningProgram::Options{.environment = {{"TAVI_API_BASE_URL", backend.url()}},
                                            .daysAhead = on - systemClock().today()});
    ASSERT_TRUE(program->waitFor("Check in now") && waitForActiveWindow("Korvia Tavi"));
    window = windowFrame("korvia");
    ASSERT_TRUE(window);
    // The program's clock shows the day; the checks below show only while its week is the one of the backend's
    // latest reading.
    ASSERT_TRUE(program->press("Dashboard") && program->waitFor("7D · THROUGH " + formatDayMonth(on)));
  }

  void restartOn(Date on) {
    ASSERT_EQ(program->endWith(SIGTERM), 0);
    program.reset();
    ASSERT_NO_FATAL_FAILURE(launch(on));
  }

  // With the control scrolled into view, when there is one.
  void shoot(const QString& name, const QString& control = {}) {
    if (!control.isEmpty()) ASSERT_TRUE(program->bringIntoView(control));
    EXPECT_FALSE(waitUntil([] { return false; }, 500ms));  // Lets a scroll or a fade come to rest.
    saveScreen("program-dashboard-" + name, window);
  }

  bool shows(const QString& name) { return program->names().contains(name); }
  bool goes(const QString& name) {
    return waitUntil([&] { return !shows(name); });
  }

  const ScratchHome home;
  const ScratchDesktop desktop;
  const Date friday = systemClock().today().plusDays(daysToFriday());
  FakeBackend backend;
  std::optional<RunningProgram> program;
  std::optional<QRect> window;
};

TEST_F(DashboardChecks, FridaysAnswersCalibrateTheWeekAndMondayAsksAboutIt) {
  ASSERT_NO_FATAL_FAILURE(launch(friday));

  // Friday: the demand check, on the whole week or on the project alone.
  ASSERT_TRUE(program->waitFor("CHECK US"));
  shoot("demand-check", "Way off");
  ASSERT_TRUE(program->press("Want the Friday check on Atlas alone?") && program->waitForPart("How was our guess?"));
  ASSERT_TRUE(program->press("Off") && program->waitFor("Check the whole week instead"));
  EXPECT_FALSE(program->names().join('\n').contains("Recorded. That was about our guess"));
  ASSERT_TRUE(program->press("Check the whole week instead") && program->press("Way off"));
  ASSERT_TRUE(program->waitForPart("Recorded. That was about our guess"));
  EXPECT_TRUE(goes("CHECK US"));
  shoot("demand-thanks", "Talk this week through");

  // The workload check, with the imported weeks while fewer than three answers calibrate them.
  ASSERT_TRUE(program->waitFor("ARE WE RIGHT?") && program->waitForPart("2 answers so far"));
  shoot("workload-check", "Save");
  ASSERT_TRUE(program->press("Save"));
  EXPECT_TRUE(goes("ARE WE RIGHT?"));
  EXPECT_TRUE(waitUntil([&] { return !program->names().join('\n').contains("answers so far"); }));

  // One change to try, from the imported week, beside its failed calls.
  ASSERT_TRUE(program->press("Failed calls and compactions, by hour") && program->waitFor("TRY THIS WEEK"));
  shoot("try-this-week", "Try it this week");
  ASSERT_TRUE(program->press("Try it this week") &&
              program->waitFor("You're trying it this week. Monday's review puts it next to last week."));
  shoot("try-this-week-trying");
  ASSERT_TRUE(pressKey("Escape"));

  // Monday: the check reads as calibrated, and the week that held Friday's answers is put beside its record.
  ASSERT_NO_FATAL_FAILURE(restartOn(friday.plusDays(3)));
  ASSERT_TRUE(program->waitFor("Adjust anything that reads wrong, then save."));
  shoot("workload-check-calibrated", "Save");
  ASSERT_TRUE(program->press("Save") && goes("ARE WE RIGHT?"));
  ASSERT_TRUE(program->press(kReviewAsk) && program->waitFor(kReview));
  EXPECT_TRUE(program->waitFor("You put the week's load at 50 of 100. You called our guess at its demand way off."));
  shoot("monday-review", "What do you make of that?");
  ASSERT_TRUE(program->enter("What do you make of that?", "   ") && program->press("Save"));
  EXPECT_FALSE(waitUntil([&] { return !shows(kReview); }, 1s));  // Only spaces store nothing.
  ASSERT_TRUE(program->press("Not this week"));
  EXPECT_TRUE(goes(kReviewAsk));

  // The next Monday it asks again, about the week of Monday's answer.
  ASSERT_NO_FATAL_FAILURE(restartOn(friday.plusDays(10)));
  ASSERT_TRUE(program->press(kReviewAsk) && program->waitFor(kReview));
  ASSERT_TRUE(program->enter("What do you make of that?", "A calm week"));
  shoot("monday-review-answered", "Save");
  ASSERT_TRUE(program->press("Save"));
  EXPECT_TRUE(goes(kReviewAsk));
}

struct Look {
  const char* theme;
  int width;
};

// The Dashboard's shortest and its 13-week range on the real program, over half a year of sessions and check-ins
// that the account hands back, two of them this morning.
class DashboardRanges : public testing::TestWithParam<Look> {
 protected:
  void SetUp() override {
    writeProgramSettings(settingsOfASyncingUser(GetParam().theme));
    ASSERT_TRUE(writeFileAtomically(
        homeDirectory() + "/window_frames.json",
        Json(JsonObject{{"KorviaTaviMainWindow", std::vector{60, 40, GetParam().width, 900}}}).dump()));
    const Date today = systemClock().today();
    writeSampleHistories(today.plusDays(-1), 200);
    std::vector<CheckIn> checkIns = yearOfCheckIns(today.plusDays(-1), 700);
    checkIns.push_back(checkInAt(today.at(9)).rated(4).mood(24, 20));
    checkIns.push_back(checkInAt(today.at(11)).rated(3).mood(12, 22));
    keepCheckInsInTheAccount(backend, checkIns);
    ASSERT_NO_FATAL_FAILURE(linkAnAccount(backend.url()));
  }

  // Each page of the pane from its top, scrolled by the wheel until it moves no further.
  void shootThePane(const QString& name) {
    const QRect window = *windowFrame("korvia");
    const QPoint overThePane(window.right() - 14, window.center().y());  // Beside the cards, so nothing hovers.
    ASSERT_TRUE(scrollAt(overThePane, -200));
    QImage before;
    for (int page = 1; page <= 16; ++page) {
      EXPECT_FALSE(waitUntil([] { return false; }, 600ms));  // Lets the scroll and the fades come to rest.
      const QImage now = QGuiApplication::primaryScreen()
                             ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                             .toImage();
      if (isAlmost(now, before)) return;
      saveScreen(fmt("program-dashboard-{}-{}-{}-{}", name, GetParam().theme, GetParam().width, page), window);
      before = now;
      ASSERT_TRUE(scrollAt(overThePane, 12));
    }
  }

  // The same but for what moves in place, such as today's pulsing block.
  static bool isAlmost(const QImage& one, const QImage& other) {
    if (one.size() != other.size() || one.format() != other.format() || one.depth() != 32) return false;
    qint64 differing = 0;
    for (int y = 0; y < one.height(); ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(one.constScanLine(y));
      const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
      for (int x = 0; x < one.width(); ++x) differing += a[x] != b[x];
    }
    return differing * 100 < qint64(one.width()) * one.height();
  }

  const ScratchHome home;
  const ScratchDesktop desktop;
  FakeBackend backend;
};

INSTANTIATE_TEST_SUITE_P(Looks, DashboardRanges, testing::Values(Look{"dark", 1400}, Look{"light", 900}));

TEST_P(DashboardRanges, TodayAndThirteenWeeks) {
  RunningProgram program({.environment = {{"TAVI_API_BASE_URL", backend.url()}}});
  ASSERT_TRUE(program.waitFor("Check in now") && waitForActiveWindow("Korvia Tavi"));
  const Date today = systemClock().today();
  ASSERT_TRUE(program.press("Dashboard") && program.waitFor("7D · THROUGH " + formatDayMonth(today)));
  // The range's name is the rail's first pane's too.
  const bool waiting = program.names().contains("Today, something waiting");
  ASSERT_TRUE(waiting ? program.press("Today, something waiting") : program.pressAfter("Today", 2));
  ASSERT_TRUE(program.waitFor("TODAY · THROUGH " + formatDayMonth(today)));
  shootThePane("today");
  ASSERT_TRUE(program.press("Quarter") && program.waitFor("QUARTER · THROUGH " + formatDayMonth(today)));
  shootThePane("quarter");
}

// Until six check-ins the header says how many there are; the sixth takes the note away. A reaction to a panel goes
// out as a usage event.
TEST(DashboardWithTheAccount, CountsItsCheckInsUntilPatternsReadAndSendsAReaction) {
  const ScratchHome home;
  const ScratchDesktop desktop;
  FakeBackend backend;
  writeProgramSettings(settingsOfASyncingUser("light").set("consent_analytics", true));
  ASSERT_NO_FATAL_FAILURE(linkAnAccount(backend.url()));
  const Date today = systemClock().today();
  std::vector<CheckIn> checkIns;
  for (int back = 5; back >= 1; --back) checkIns.push_back(checkInAt(today.plusDays(-back).at(10)).rated(4));
  for (const bool sixth : {false, true}) {
    if (sixth) checkIns.push_back(checkInAt(today.at(9)).rated(3));
    keepCheckInsInTheAccount(backend, checkIns);
    RunningProgram program({.environment = {{"TAVI_API_BASE_URL", backend.url()},
                                            {"TAVI_ANALYTICS_HOST", backend.url()},
                                            {"TAVI_ANALYTICS_KEY", "project-key"}}});
    ASSERT_TRUE(program.waitFor("Check in now") && program.press("Dashboard"));
    if (!sixth) {
      ASSERT_TRUE(program.waitFor("Check-in 5 of 6. Patterns start reading at 6."));
    } else {
      ASSERT_TRUE(program.waitForPart("7D · THROUGH"));
      EXPECT_TRUE(waitUntil([&] { return !program.names().join('\n').contains("Patterns start reading at 6."); }));
      // The map is the second panel.
      ASSERT_TRUE(program.pressAfter("This is useful", 1));
      const auto sent = [&] {
        for (const Json& event : backend.usageEvents()) {
          const Json& properties = event["properties"];
          if (event["event"] == "panel_feedback" && properties["panel"] == "taviMap" && properties["reaction"] == "up")
            return properties["range"] == "week";
        }
        return false;
      };
      EXPECT_TRUE(waitUntil(sent, 30s));
      ASSERT_TRUE(program.pressAfter("I don't follow this", 1) && program.waitForPart("Each square is a day"));
    }
    ASSERT_EQ(program.endWith(SIGTERM), 0);
  }
}

// A record from mid-December to the next January, read on the program's 6 January: the year's receipts, which count
// the record's sessions over its window, give each end of the window its year.
TEST(DashboardAcrossANewYear, TheRecordsRangeCarriesBothYears) {
  const ScratchHome home;
  const ScratchDesktop desktop;
  writeProgramSettings(settingsOfAReturningUser());
  const Date today = systemClock().today();
  const Date shown(today.year() + 1, 1, 6);
  const Date first = shown.plusDays(-20);
  const Date last = shown.plusDays(-1);
  writeSampleHistories(last, last - first + 1);
  RunningProgram program({.daysAhead = shown - today});
  ASSERT_TRUE(program.waitFor("Check in now") && program.press("Dashboard"));
  ASSERT_TRUE(program.waitForPart("7D · THROUGH") && program.press("Year"));
  const QString window = formatShortDate(first) + " – " + formatShortDate(last);
  const auto receipt = [&] {
    return std::ranges::any_of(program.names(), [&](const QString& name) {
      return name.contains(" sessions · ") && name.contains(" prompts") && name.endsWith(window);
    });
  };
  EXPECT_TRUE(waitUntil(receipt)) << program.names().join('\n').toStdString();
  ASSERT_EQ(program.endWith(SIGTERM), 0);
}

}  // namespace
}  // namespace tavi
