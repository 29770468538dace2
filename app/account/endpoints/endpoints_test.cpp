#include "app/account/testing/account_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct Endpoints : testing::Test, AccountRig {
  const Date monday{2025, 3, 3};
};

TEST_F(Endpoints, UploadsHaveTheirWireShapeInLocalTime) {
  const ScopedTimeZone zone("Europe/Berlin");
  const auto sent = [&](const char* route, Task<ApiResult<void>> upload) {
    backend.answer(route, {});
    EXPECT_TRUE(waitFor(std::move(upload)));
    return backend.last(route).body;
  };
  EXPECT_EQ(sent("POST /v1/work-self-report",
                 account->workSelfReport.postWorkSelfReport({monday, 4, 2, "2025-03-03T13:05:00Z"_at})),
            R"({"date":"2025-03-03T00:00:00.000","confidenceRating":4,"clarityRating":2,)"
            R"("reportedAt":"2025-03-03T14:05:00.000"})");
  EXPECT_EQ(sent("POST /api/user/a%2Fb/metrics/weekly",
                 account->weeklyMetrics.uploadWeeklyScores("a/b", {monday, {{TlxSubscale::effort, 40}}})),
            R"({"weekStartDate":"2025-03-03T00:00:00.000","metrics":[{"name":"tlx_effort","unitName":"score_0_100",)"
            R"("mean":40.0,"median":40.0,"total":40.0,"measurementCount":1,"trendChange":0}]})");
  EXPECT_EQ(sent("POST /v1/sustain-axes", account->sustainAxes.uploadAxes(monday, "rolling", 7, {})),
            R"({"source":"macos","weekStart":"2025-03-03T00:00:00.000","window":"rolling","tuningVersion":7,)"
            R"("readings":[]})");
}

TEST_F(Endpoints, WeeklyScoresComeEarliestFirstOrNotAtAll) {
  EXPECT_EQ(waitFor(account->weeklyMetrics.fetchWeeklyScores("u")), std::nullopt);
  const Json effort = R"([{"name": "tlx_effort", "unitName": "score_0_100", "median": 130}])"_json;
  const auto week = [&](const char* start) { return JsonObject{{"weekStartDate", start}, {"allMetrics", effort}}; };
  backend.answer("GET /api/user/u/metrics/weekly",
                 JsonObject{{"data", JsonArray{week("2025-03-10"), 1, week("soon"), week("2025-03-03")}}});
  const auto weeks = waitFor(account->weeklyMetrics.fetchWeeklyScores("u"));
  ASSERT_EQ(weeks->size(), 2u);
  EXPECT_EQ(weeks->front(), (TlxWeekScores{monday, {{TlxSubscale::effort, 100}}}));
  EXPECT_EQ(backend.requests().back().query, (QueryParameters{{"lastWeeks", "8"}}));
}

TEST_F(Endpoints, AWrongShapeIsAFailureOrEmptyAsEachCallPromises) {
  for (const char* route : {"GET /v1/work-loop/current", "GET /v1/tool-telemetry/projects", "GET /v1/connected-tools",
                            "GET /v1/sustain-axes/current"})
    backend.answer(route, JsonArray());
  EXPECT_EQ(waitFor(account->workLoop.fetchWorkLoop()).error().message,
            "Unexpected /v1/work-loop/current response shape");
  EXPECT_EQ(waitFor(account->projectTelemetry.fetchProjects()).error().message,
            "Unexpected /v1/tool-telemetry/projects response shape");
  EXPECT_TRUE(waitFor(account->connectedTools.list())->empty());
  EXPECT_TRUE(waitFor(account->sustainAxes.fetchCurrentAxes(monday))->readings.empty());
  backend.answer("GET /v1/sustain-axes/current", R"({"window": 7})"_json);
  EXPECT_EQ(waitFor(account->sustainAxes.fetchCurrentAxes(monday)).error().kind, ApiError::Kind::malformed);
  EXPECT_TRUE(waitFor(account->healthSeries.fetchHealthTimeseries("u", {"hrv"}, {}, {})).empty());
}

TEST_F(Endpoints, StatusesThatAreAnswers) {
  for (auto [status, outcome] :
       {std::pair{200, WorkSeenOutcome::surfaced}, {409, WorkSeenOutcome::notOpen}, {404, WorkSeenOutcome::notFound}}) {
    backend.answer("POST /v1/work-loop/7/seen", {}, status);
    EXPECT_EQ(*waitFor(account->workLoop.markWorkLoopSeen("7")), outcome);
  }
  backend.answer("GET /v1/tool-telemetry/demand", {}, 401);
  EXPECT_EQ(waitFor(account->toolTelemetry.fetchToolDemand()).error().kind, ApiError::Kind::identityRequired);
  EXPECT_EQ(backend.requests().back().query, (QueryParameters{{"granularity", "day"}}));
}

TEST_F(Endpoints, ConnectedToolsHaveDefaultsAndSafeIds) {
  backend.answer("GET /v1/connected-tools", R"({"tools": [1, {"toolInstallationId": 7, "lastSeenAt": "never"}]})"_json);
  EXPECT_EQ(*waitFor(account->connectedTools.list()),
            (std::vector<ConnectedTool>{{"7", "unknown", "Developer Tool", clock.now()}}));
  backend.forgetRequests();
  for (const char* id : {"", "..", "a?b"}) EXPECT_FALSE(waitFor(account->connectedTools.remove(id)));
  EXPECT_EQ(backend.routes(), QStringList{"DELETE /v1/connected-tools/a%3Fb"});
}

TEST(ToolPairing, ReadsLinksAndFailures) {
  const auto parse = [](const QString& text) { return ToolPairingLink::parse(text, "app.example.test"); };
  for (const QString address : {" korvia://pair", "korvia:/pair", "korvia:pair", "https://app.example.test/pair"})
    EXPECT_EQ(parse(address + "?session=%20s%2F1&secret=a%26b "), (ToolPairingLink{"s/1", "a&b"})) << address;
  for (const char* text : {"", "ABCD-1234", "korvia://other?session=s&secret=t", "korvia://pair?session=s",
                           "https://evil.test/pair?session=s&secret=t"})
    EXPECT_EQ(parse(text), std::nullopt) << text;

  EXPECT_EQ(toolPairingFailureFor({.kind = ApiError::Kind::http, .status = 423}), ToolPairingFailure::lockedOut);
  EXPECT_EQ(toolPairingFailureFor(ApiError::noBackend()), ToolPairingFailure::offline);
  EXPECT_EQ(toolPairingFailureFor({.kind = ApiError::Kind::invalid}), ToolPairingFailure::unknown);
}

}  // namespace
}  // namespace tavi
