#include "app/import/testing/history_builder.h"
#include "app/live/testing/live_rig.h"
#include "app/mcp/testing/mcp_rig.h"
#include "app/mcp/tools/in_session_move.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/model/testing/check_in_builder.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct Tools : testing::Test {
  static Json column(const Json& rows, const char* key) {
    return jsonArrayOf(rows.items(), [&](const Json& row) { return row.get<Json>(key); });
  }
  static QString digest(const char* label) { return **ProjectHasher().hashPath(label); }

  // A checkout named "storefront"; gives an argument that names a folder inside it.
  Json insideRepository() {
    rig.app.home.write("src/storefront/.git/logs/HEAD",
                       "0 1 A <a@b.c> 1741000000 +0100\tcommit: one\n1 2 A <a@b.c> 1741000099 +0100\tcheckout: two\n");
    return JsonObject{{"cwd", parentFolder(rig.app.home.write("src/storefront/lib/a.c", ""))}};
  }

  void syncTelemetry(const Json& demand, const Json& contexts = JsonArray()) {
    FakeBackend& backend = rig.connectBackend();
    const JsonObject window{{"windowStart", "2025-02-01T00:00:00Z"}, {"windowEnd", "2025-03-06T00:00:00Z"}};
    backend.answer("GET /v1/tool-telemetry/demand", JsonObject(window).merge(demand.members()));
    backend.answer("GET /v1/tool-telemetry/projects", JsonObject(window).set("contexts", contexts));
    ASSERT_TRUE(waitFor(rig.app->telemetry().syncDemand()));
    ASSERT_TRUE(waitFor(rig.app->telemetry().syncProjects()));
  }

  ScopedTimeZone zone{"UTC"};
  McpRig rig{"2025-03-05T09:00"_at};
};

TEST_F(Tools, RefuseInWordsWhenThereIsNothingToRead) {
  const std::pair<const char*, const char*> cases[] = {{"get_kscore_summary", "No check-ins in that window, so"},
                                                       {"get_mood_timeline", "get_mood_timeline needs a range"},
                                                       {"get_starting_model", "No starting model yet."},
                                                       {"get_current_state", "Not enough evidence yet"},
                                                       {"get_demand_summary", "No demand telemetry yet."},
                                                       {"get_work_demand_context", "No work-demand telemetry yet."},
                                                       {"get_work_days", "No imported history on this Mac."},
                                                       {"get_in_session_move", "Unknown trigger \"Progress_stalled\"."},
                                                       {"search_journal", "search_journal needs a query string."},
                                                       {"get_health_summary", "No synced physiology to read"}};
  for (const auto& [tool, start] : cases) {
    const Json answer =
        rig.call(tool, R"({"range": {"from": "soon"}, "query": " ", "trigger": "Progress_stalled"})"_json);
    EXPECT_THAT(answer.toText().toStdString(), testing::StartsWith(start));
  }
}

TEST_F(Tools, ReadCheckInsWithinTheirLimitAndRange) {
  rig.app.storeCheckIns(std::vector<CheckIn>{checkInAt("2025-03-02T10:00"_at).mood(2, 28).note(" a rough deploy "),
                                             checkInAt("2025-03-03T10:00"_at).mood(28, 4),
                                             checkInAt("2025-03-04T23:30"_at).mood(28, 4).note(" ")});
  for (const auto& [limit, rows] : {std::pair<Json, int>{-5, 1}, {2.9, 2}, {1e300, 3}, {"1", 3}})
    EXPECT_EQ(rig.call("get_recent_checkins", JsonObject{{"limit", limit}}).items().size(), rows) << limit.toText();
  const Json newest = rig.call("get_recent_checkins").items().at(0);
  EXPECT_EQ(newest["grid"], R"({"x": 28, "y": 4})"_json);

  const Json summary = rig.call("get_kscore_summary");
  EXPECT_EQ(summary["current"], newest["kscore"]);
  EXPECT_EQ(summary["direction"], "up");
  const Json weeks =
      rig.call("get_mood_timeline", R"({"range": {"to": "2025-03-04"}, "granularity": "week"})"_json)["buckets"];
  EXPECT_EQ(column(weeks, "bucket"), R"(["2025-02-24", "2025-03-03"])"_json);
  EXPECT_EQ(column(weeks, "checkInCount"), "[1, 1]"_json);
  EXPECT_EQ(column(rig.call("get_reflections"), "text"), R"(["a rough deploy"])"_json);
}

// A day answered from memory stands at its midnight, which no agent may take for the hour it was felt.
TEST_F(Tools, MarkACheckInRecordedLaterForItsDay) {
  rig.app.storeCheckIns(
      std::vector<CheckIn>{checkInAt("2025-03-03T10:00"_at).rated(4).note("a good one"),
                           checkInAt("2025-03-04T00:00"_at).retrospective().rated(2).note("recalled")});
  for (const char* tool : {"get_recent_checkins", "get_reflections"}) {
    const Json rows = rig.call(tool);
    ASSERT_EQ(rows.items().size(), 2U) << tool;
    EXPECT_EQ(rows.items().at(0)["recordedLater"], "true"_json) << tool;
    EXPECT_TRUE(rows.items().at(1)["recordedLater"].isAbsent()) << tool;
  }
  EXPECT_EQ(rig.call("get_kscore_summary")["recordedLater"], "true"_json);
}

TEST_F(Tools, ACheckInRowReadsItsCellOrElseItsRating) {
  rig.app.storeCheckIns(
      std::vector<CheckIn>{checkInAt("2025-03-03T10:00"_at).rated(4), checkInAt("2025-03-04T10:00"_at).mood(1, 23)});
  const Json rows = rig.call("get_recent_checkins");
  EXPECT_EQ(rows.items().at(0).dumpText(), R"({"at":"2025-03-04T10:00:00.000","kscore":43,"emotion":"Drained",)"
                                           R"("grid":{"x":1,"y":23},"colorHex":"#063251"})");
  const Json& rated = rows.items().at(1);
  EXPECT_EQ(rated["grid"], R"({"x": 23, "y": 8})"_json);
  EXPECT_EQ(rated["kscore"], 531);
  EXPECT_EQ(rated["emotion"], "Activated");
}

TEST_F(Tools, TheKeptLabelRidesTheStartingModelAndNotTheReveal) {
  rig.app.onboard();
  rig.app.useHistory(syntheticYear(rig.app.clock.today(), 200, 60));
  EXPECT_TRUE(rig.call("get_starting_model")["keptLabel"].isAbsent());
  const DateTime now = rig.app.clock.now();
  ASSERT_TRUE(rig.app->repository().write(
      kinds::kChronotypeLabel,
      {ChronotypeBird::owl, false, ChronotypeAnswer::earlier, now - elapsedDays(30), now, now, 20, 14}));
  const Json label = rig.call("get_starting_model")["keptLabel"];
  EXPECT_EQ(label["bird"]["label"], "Owl");
  EXPECT_EQ(label["meaning"], "14 of 20 days started after ten.");
  EXPECT_FALSE(rig.call("get_reveal").dumpText().contains("owl", Qt::CaseInsensitive));
}

// What the tools build ahead of their first call, on the next launch, gives the answers the first calls gave, and
// follows what changes after it.
TEST_F(Tools, PreparedToolsAnswerAsTheirFirstCallsDid) {
  rig.app.onboard();
  const auto history = syntheticYear(rig.app.clock.today(), 200, 60);
  rig.app.useHistory(history);
  rig.app.storeCheckIns(
      std::vector<CheckIn>{checkInAt(rig.app.clock.now() - hours(3)).rated(4).note("the deploy went well")});
  const JsonObject arguments{{"query", "deploy"}, {"range", JsonObject{{"from", "2025-01-01"}}}};
  const auto answers = [&] {
    return mapped(mcpToolCatalogue(), [&](const McpTool& tool) { return rig.call(tool.name, arguments); });
  };
  const std::vector<Json> firstCalls = answers();
  rig.restart();
  rig.app.useHistory(history);
  waitFor(prepareMcpTools(*rig.runner));
  const std::vector<Json> prepared = answers();
  for (std::size_t index = 0; index < prepared.size(); ++index)
    EXPECT_EQ(prepared[index], firstCalls[index]) << mcpToolCatalogue()[index].name.toStdString();
  rig.app.storeCheckIns(
      std::vector<CheckIn>{checkInAt(rig.app.clock.now() - hours(1)).rated(2).note("a second deploy")});
  EXPECT_TRUE(rig.call("search_journal", arguments).dumpText().contains("second deploy"));
}

// The answers kept from one call to the next are those a new runner gives, also after the check-ins and the history
// change under them.
TEST_F(Tools, KeptAnswersFollowTheCheckInsAndTheHistory) {
  rig.app.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.app.clock.now() - hours(30)).rated(4)});
  rig.app.useHistory(syntheticYear(rig.app.clock.today(), 200, 60));
  const std::pair<const char*, Json> calls[] = {{"get_signals", JsonObject()},
                                                {"get_mood_timeline", R"({"range": {"from": "2025-01-01"}})"_json},
                                                {"get_work_sessions", JsonObject()},
                                                {"get_work_days", R"({"hours": true})"_json}};
  const auto answers = [&] {
    return mapped(calls, [&](const auto& call) { return rig.call(call.first, call.second); });
  };
  const std::vector<Json> before = answers();
  EXPECT_EQ(answers(), before);

  rig.app.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.app.clock.now() - hours(1)).rated(2)});
  const auto history = syntheticYear(rig.app.clock.today(), 300, 60);
  rig.app.useHistory(history);
  const std::vector<Json> after = answers();
  rig.restart();
  rig.app.useHistory(history);
  EXPECT_EQ(answers(), after);
  for (std::size_t index = 0; index < after.size(); ++index)
    EXPECT_NE(after[index], before[index]) << calls[index].first;
}

// Each search ranks its own kinds alone, however many better hits the other kinds hold.
TEST_F(Tools, SearchTheirOwnKindsBehindBetterHitsOfOthers) {
  TaviStore& store = rig.app.store.store();
  const DateTime at = "2025-03-04T10:00"_at;
  const std::vector<TranscriptTurn> few{{"user", "a zebra, seen far off"}};
  const std::vector<TranscriptTurn> many(40, {"assistant", "yak yak yak"});
  ASSERT_TRUE(store.writeConversationLogs(
      std::vector{ConversationSummary{"few", "Companion", at, 1}, ConversationSummary{"many", "Companion", at, 40}}));
  ASSERT_TRUE(store.transcripts().replaceTranscript("few", few, at));
  ASSERT_TRUE(store.transcripts().replaceTranscript("many", many, at));
  std::vector<CheckIn> checkIns{checkInAt(at - hours(30)).rated(3).held(true).note("a yak, once")};
  for (int index = 0; index < 40; ++index)
    checkIns.push_back(checkInAt(at + minutes(index)).rated(4).held(true).note("zebra zebra zebra"));
  rig.app.storeCheckIns(checkIns);

  EXPECT_EQ(column(rig.call("search_transcripts", JsonObject{{"query", "zebra"}}), "conversationId"),
            R"(["few"])"_json);
  EXPECT_EQ(column(rig.call("search_journal", JsonObject{{"query", "yak"}}), "text"), R"(["a yak, once"])"_json);
}

TEST_F(Tools, KeepTheUsersWordsToTheScopesThatCoverThem) {
  TaviStore& store = rig.app.store.store();
  const DateTime at = "2025-03-04T10:00"_at;
  const std::vector<TranscriptTurn> turns{{"user", "the zebra said so"}};
  ASSERT_TRUE(store.writeConversationLogs(std::vector{ConversationSummary{"c1", "Companion", at, 1}}));
  ASSERT_TRUE(store.transcripts().replaceTranscript("c1", turns, at));
  rig.app.storeCheckIns(
      std::vector<CheckIn>{checkInAt(at).rated(4).held(true).note("a zebra noted"),
                           checkInAt(at + 1h).rated(2).held(true).derailers({TaviDerailer::promptChurn})});
  rig.app.onboard();
  ASSERT_TRUE(rig.app->days().saveMorningIntention("ship the zebra", {}));

  const Json query = JsonObject{{"query", "zebra"}};
  EXPECT_EQ(column(rig.call("search_journal", query), "text"), R"(["a zebra noted"])"_json);
  EXPECT_EQ(column(rig.call("search_transcripts", query), "conversationId"), R"(["c1"])"_json);
  EXPECT_EQ(rig.call("get_transcripts").items().at(0)["turns"], turns);
  EXPECT_EQ(column(rig.call("get_plans"), "kind"), R"(["intention", "plan"])"_json);
  for (const char* tool :
       {"get_recent_checkins", "get_starting_model", "get_signals", "get_current_state", "get_weekly_synthesis"}) {
    const Json answer = rig.call(tool);
    EXPECT_FALSE(answer.isString() || answer.dump().contains("zebra")) << tool;
  }
  const Json signals = rig.call("get_signals");
  EXPECT_EQ(signals["derailers"], R"({"promptChurn": 1})"_json);
  EXPECT_FALSE(signals.dump().contains("deep coding")) << "the protection target belongs to the starting model";
  EXPECT_EQ(rig.call("get_starting_model")["protectionTarget"]["id"], "deepCodingBlocks");
}

// The states are counted most given first, those as often given in the order first seen, and each week's ratings are
// averaged on their own.
TEST_F(Tools, SignalsCountTheStatesAndAverageEachWeek) {
  const DateTime monday = "2025-02-17T09:00"_at;
  rig.app.storeCheckIns(std::vector<CheckIn>{checkInAt(monday).rated(1), checkInAt(monday + 1h).rated(5),
                                             checkInAt(monday + 2h).rated(1), checkInAt(monday + 3h).rated(3),
                                             checkInAt(monday + elapsedDays(7)).rated(5),
                                             checkInAt(monday + elapsedDays(7) + 1h).rated(4)});
  const Json signals = rig.call("get_signals");
  EXPECT_EQ(signals["stateDistribution"].dump(),
            R"({"Under pressure":2,"Looked like flow":2,"Frustrated":1,"Activated":1})");
  EXPECT_EQ(signals["ratingTrend"], R"([{"weekOf": "2025-02-17", "averageRating": 2.5, "checkInCount": 4},
                                        {"weekOf": "2025-02-24", "averageRating": 4.5, "checkInCount": 2}])"_json);
}

TEST_F(Tools, PlansListOnlyAcceptedMovesUpToTheLimit) {
  rig.app.store.settings().setValue(kMoveResponsesKey, R"({
      "a": {"response": "completed", "title": "Done"},
      "b": {"response": "accepted", "at": "2025-03-03T09:00:00.000", "outcome": "kept"},
      "c": {"response": "accepted", "title": "Later"}})"_json);
  EXPECT_EQ(rig.call("get_plans", R"({"limit": 1})"_json),
            R"([{"kind": "move", "title": "Committed move", "acceptedAt": "2025-03-03T09:00:00.000",
                 "outcome": "kept"}])"_json);
}

TEST_F(Tools, TheCurrentStateCarriesTheLiveLoadOnlyWhileSomethingWatches) {
  rig.app.storeCheckIns(std::vector<CheckIn>{checkInAt("2025-03-04T10:00"_at).mood(20, 10)});
  EXPECT_TRUE(rig.call("get_current_state")["liveLoad"].isAbsent());
  LiveRig live(rig.app.clock);
  rig.runner->setLiveSource(&*live.live);
  EXPECT_EQ(rig.call("get_current_state")["liveLoad"],
            R"({"level": 0, "concurrency": 0, "todaysHeaviestSustainedMinute": 0, "isCalibrated": false})"_json);
}

TEST_F(Tools, SplitASessionOverMidnightAndFindTheAgentsOwnProject) {
  HistoricalSession late = sessionOf({.start = "2025-03-01T23:00"_at,
                                      .minutes = 120,
                                      .prompts = 10,
                                      .toolCalls = 40,
                                      .failures = 2,
                                      .project = "storefront"});
  late.inputTokens = 5, late.cacheCreationTokens = 2, late.outputTokens = 9, late.cacheReadTokens.reset();
  HistoryExtraction document = extractionOf("claude_code", {late, sessionOf({.start = "2025-03-04T09:00"_at})});
  document.windowOldest = late.startedAt;
  rig.app.useHistory(ImportedHistory::fromLoads({document}));
  const Json cwd = insideRepository();
  EXPECT_EQ(rig.call("get_work_sessions", cwd)["notCollected"].items().at(0), "thisProject.noMachineSalt");
  EXPECT_FALSE(fileExists(ProjectHasher().machineSaltFile()));

  const QString storefront = digest("storefront");
  const Json sessions = rig.call("get_work_sessions", cwd);
  EXPECT_EQ(sessions["thisProject"], storefront);
  EXPECT_EQ(column(sessions["sessions"], "projectDigest"), (QStringList{digest("ledger-api"), storefront}));
  EXPECT_EQ(sessions["sessions"].items().at(1)["toolFailures"], 2);
  EXPECT_EQ(rig.call("get_work_sessions", R"({"limit": 1})"_json)["truncated"], true);
  EXPECT_EQ(rig.call("get_work_sessions", R"({"range": {"from": "2020-01-01"}})"_json)["window"]["from"], "2024-03-06");

  const Json days = rig.call("get_work_days", R"({"hours": true})"_json)["days"];
  EXPECT_EQ(column(days, "sessions"), "[1, 1, 0, 1]"_json);
  EXPECT_EQ(column(days, "activeMinutes"), "[60, 60, null, 30]"_json);
  EXPECT_EQ(column(days, "peakInFlight"), "[1, 1, null, 1]"_json);
  EXPECT_TRUE(days.items()[0]["tokens"].isAbsent());
  EXPECT_EQ(days.items()[1]["tokens"], R"({"written": 9, "takenInNew": 7})"_json);
  EXPECT_EQ(days.items()[0]["hours"]["toolCalls"].items().at(23), days.items()[0]["toolCalls"]);
}

// At 02:00 on 5 March 2010 the clocks there went back to 23:00 on the 4th: a session that ended after one that ended on
// the 5th ended on the 4th, and it is listed and its tokens are filed there, whichever days are asked for.
TEST(WorkRows, PlaceASessionOnTheDayItEndedWhenTheClockWentBackOverMidnight) {
  const ScopedTimeZone zone("Antarctica/Casey");
  McpRig rig{"2010-03-20T09:00"_at};
  const auto session = [](const char* start, int written) {
    HistoricalSession ended = sessionOf({.start = *DateTime::parse(start), .minutes = 20});
    ended.outputTokens = written;
    return ended;
  };
  rig.app.useHistory(historyOf({session("2010-03-04T02:00:00Z", 7), session("2010-03-04T14:00:00Z", 3),
                                session("2010-03-04T15:10:00Z", 5), session("2010-03-06T02:00:00Z", 11)}));
  const auto within = [](const char* from, const char* to) {
    return JsonObject{{"range", JsonObject{{"from", from}, {"to", to}}}};
  };
  const auto days = [&](const char* from, const char* to) {
    return rig.call("get_work_days", within(from, to))["days"];
  };
  const auto figures = [](const Json& days, const char* figure) {
    return jsonArrayOf(days.items(), [&](const Json& day) {
      return figure == std::string_view("written") ? day["tokens"].get<Json>("written") : day.get<Json>(figure);
    });
  };
  EXPECT_EQ(figures(days("2010-03-04", "2010-03-04"), "written"), "[12]"_json);
  EXPECT_EQ(figures(days("2010-03-05", "2010-03-05"), "written"), "[3]"_json);
  const Json all = days("2010-03-04", "2010-03-06");
  EXPECT_EQ(figures(all, "written"), "[12, 3, 11]"_json);
  EXPECT_EQ(figures(all, "sessions"), "[2, 1, 1]"_json);
  const Json sessions = rig.call("get_work_sessions", within("2010-03-04", "2010-03-04"))["sessions"];
  EXPECT_EQ(jsonArrayOf(sessions.items(), [](const Json& row) { return row["tokens"].get<Json>("written"); }),
            "[5, 7]"_json);
}

TEST_F(Tools, TheRevealStatesItsFloorsAndNamesNoProject) {
  rig.app.useHistory(historyOf({sessionOf({.start = "2025-03-04T09:00"_at})}));
  EXPECT_TRUE(rig.call("get_reveal").toText().contains("20 sessions on 7 different days"));

  const auto history = syntheticYear(rig.app.clock.today(), 200, 60);
  rig.app.useHistory(history);
  digest("creates the salt");
  const Json reveal = rig.call("get_reveal");
  EXPECT_EQ(reveal["receipt"]["sessions"], 200);
  EXPECT_EQ(reveal["days"]["heaviest"].items().size(), 5);
  EXPECT_GE(reveal["weeks"]["rows"].items().size(), 7);
  EXPECT_EQ(reveal["receipt"]["projects"], reveal["projects"].items().size());
  for (const HistoricalProject& project : history->projects())
    EXPECT_FALSE(reveal.dumpText().contains(*project.projectLabel));
}

// The reveal of a history is read on a thread as soon as it is shown: one replaced meanwhile is not answered from.
TEST_F(Tools, TheRevealIsOfTheHistoryShownWhenCalled) {
  rig.app.useHistory(syntheticYear(rig.app.clock.today(), 600, 120));
  rig.app.useHistory(syntheticYear(rig.app.clock.today(), 200, 60));
  EXPECT_EQ(rig.call("get_reveal")["receipt"]["sessions"], 200);
  rig.app.useHistory(syntheticYear(rig.app.clock.today(), 600, 120));
  EXPECT_EQ(rig.call("get_reveal")["receipt"]["sessions"], 600);
}

TEST_F(Tools, SumDemandByWeekAndAdviseAgainstTheBaseline) {
  syncTelemetry(R"({"buckets": [
      {"date": "2025-03-02", "toolCallCount": 1, "failureModeCollectionLive": true, "baseline": {"isImmature": false}},
      {"date": "2025-03-03", "toolCallCount": 10, "failureModeCollectionLive": true, "agentLoopDepthMax": 4},
      {"date": "2025-03-05", "toolCallCount": 20, "baseline": {"isImmature": false, "retryZ": 0.9, "toolCallDensityZ": 1.0}}],
    "boundaries": [{"at": "2025-03-01T09:00:00Z", "kind": "verification_pass"}, {"at": "2025-03-04T10:00:00Z", "kind": "commit"}]})"_json,
                JsonArray{JsonObject{{"workContextHash", digest("storefront")},
                                     {"buckets", R"([{"date": "2025-03-04", "handsOnActiveMinutes": 12}])"_json}},
                          JsonObject{{"workContextHash", "0"}, {"buckets", R"([{"date": "2025-03-04"}])"_json}}});
  const Json weeks = rig.call("get_demand_summary", R"({"granularity": "week"})"_json)["buckets"];
  EXPECT_EQ(column(weeks, "toolCallCount"), "[1, 30]"_json);
  EXPECT_EQ(column(weeks, "failureModeCollectionLive"), "[true, false]"_json);
  EXPECT_EQ(column(weeks, "agentLoopDepthMax"), "[null, 4]"_json);
  EXPECT_EQ(column(weeks, "isImmature"), "[false, true]"_json);

  const Json context = rig.call("get_work_demand_context", insideRepository());
  EXPECT_EQ(context["windowTotals"]["toolCallCount"], 20);
  EXPECT_EQ(context["checkpoints"], R"({"countInWindow": 1, "kinds": {"commit": 1},
      "lastVerificationPassAt": "2025-03-01T09:00:00.000Z", "minutesSinceLastVerificationPass": 5760})"_json);
  EXPECT_EQ(context["intervention"]["dimensions"], R"(["tool-call density"])"_json);
  EXPECT_EQ(context["notCollected"], R"(["currentSession", "gaps"])"_json);
  EXPECT_EQ(column(context["projects"]["projects"], "lastCommitAt"), R"([null, "2025-03-03T11:06:40.000Z"])"_json);
  EXPECT_TRUE(context["projects"]["projects"].items().at(0)["buckets"].isAbsent());
  EXPECT_FALSE(context.dump().contains("storefront"));
}

TEST_F(Tools, ACommitInALinkedWorktreeIsTheProjectsLastCommit) {
  syncTelemetry(JsonObject(), JsonArray(1, JsonObject{{"workContextHash", digest("storefront")},
                                                      {"buckets", R"([{"date": "2025-03-04"}])"_json}}));
  insideRepository();
  const Json cwd = JsonObject{
      {"cwd", parentFolder(rig.app.home.write("src/fix/.git", "gitdir: ../storefront/.git/worktrees/fix\n"))}};
  const auto lastCommit = [&] {
    return rig.call("get_work_demand_context", cwd)["projects"]["projects"].items().at(0)["lastCommitAt"];
  };
  EXPECT_EQ(lastCommit(), "2025-03-03T11:06:40.000Z");
  rig.app.home.write("src/storefront/.git/worktrees/fix/logs/HEAD", "2 3 A <a@b.c> 1741003600 +0100\tcommit: three\n");
  EXPECT_EQ(lastCommit(), "2025-03-03T12:06:40.000Z");
}

TEST_F(Tools, SummariseALinkedAccountsPhysiology) {
  FakeBackend& backend = rig.connectBackend();
  waitFor(rig.app->account().signIn.linkAccount(
      {.openBrowser = [&](const QString& url) { backend.identityProvider().openInBrowser(url); }}));
  const QString userId = *waitFor(rig.app->account().session.readUserId());
  EXPECT_EQ(rig.call("get_health_summary"), McpToolError::readFailed().message) << "the service has no answer yet";
  backend.answer(fmt("GET /api/user/{}/health/timeseries", userId),
                 R"({"series": [{"metricKey": "heart_rate", "points": []},
      {"metricKey": "hrv_sdnn", "points": [{"t": "2025-03-03", "avg": 40}, {"t": "2025-03-04", "avg": 45}]}]})"_json);
  EXPECT_EQ(rig.call("get_health_summary")["metrics"],
            R"([{"metricKey": "hrv_sdnn", "unit": "ms", "daysObserved": 2, "average": 42.5, "baseline": null}])"_json);
}

TEST(InSessionMove, IsOfferedOnlyWhenNothingSpeaksAgainstIt) {
  using enum InSessionMoveReason;
  const DateTime now = "2025-03-05T09:00"_at;
  const QString slug = "restate-after-three";
  const auto past = [&](WorkVerdict verdict, int daysAgo) {
    return WorkExperiment{.remedySlug = slug, .createdAt = now - elapsedDays(daysAgo), .verdict = verdict};
  };
  const auto line = InterferenceLine::fromNotch(InterferenceNotch::suggest);
  const std::pair<InSessionMoveInputs, InSessionMoveReason> cases[] = {
      {{.askPending = true}, lineSaysNo},
      {{line, true}, taviHoldsTheAsk},
      {{line}, historyUnread},
      {{line, false, std::vector{past(WorkVerdict::hindered, 27)}}, rested},
      {{line, false, std::vector{past(WorkVerdict::notTried, 1), past(WorkVerdict::notTried, 2)}}, rested},
      {{line, false, std::vector{past(WorkVerdict::hindered, 29), past(WorkVerdict::notTried, 1)}}, offer}};
  for (const auto& [inputs, reason] : cases)
    EXPECT_EQ(decideInSessionMove(InSessionTrigger::approachChurn, inputs, now).reason, reason);

  const MoveResponse trial{slug, WorkTargetMetric::eveningSharePercent, 12.4, 8.6, now, MoveOutcome::kept};
  const InSessionMoveInputs clear{line, false, std::vector<WorkExperiment>(), {trial}};
  EXPECT_EQ(decideInSessionMove(InSessionTrigger::approachChurn, clear, now).lastTime,
            "Last time you tried this, work past 7pm went from 12% to 9% the week you ran it. You kept it.");
  for (const InSessionTriggerRow& row : kInSessionTriggers)
    EXPECT_EQ(decideInSessionMove(row.value, clear, now).toJson()["move"]["slug"], row.remedySlug);
}

}  // namespace
}  // namespace tavi
