#include "app/coach/context_pack.h"

#include "app/coach/chat_service.h"
#include "app/model/testing/check_in_builder.h"
#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const DateTime kNow = "2025-03-05T12:00"_at;

std::vector<CheckIn> weekOfCheckIns() {
  using enum TaviDerailer;
  return {checkInAt("2025-02-24T09:00"_at).rated(2).derailers({tooManyMeetings, contextSwitching}).held(false).build(),
          checkInAt("2025-02-26T17:30"_at).rated(3).derailers({contextSwitching}).note("  Standup ran long  ").build(),
          checkInAt("2025-03-01T10:00"_at).derivedRating(4).mood(8, 2).build(),
          checkInAt("2025-03-03T09:15"_at).rated(4).derailers({tooManyMeetings}).held(true).build(),
          checkInAt("2025-03-05T08:45"_at).rated(5).held(true).note("Shipped the importer").build()};
}

ContextPackInputs fullInputs(std::span<const CheckIn> checkIns) {
  static const std::vector<PatternFinding> findings{{.title = "Mornings hold", .body = "Your best work is early."},
                                                    {.title = "Meetings cost", .body = "Afternoons dip."},
                                                    {.title = "Third", .body = "c"},
                                                    {.title = "Fourth", .body = "d"}};
  static const std::vector<TlxSelfReport> reports{
      {.weekStart = Date(2025, 2, 24),
       .scores = {{TlxSubscale::mentalDemand, 60}, {TlxSubscale::effort, 50}, {TlxSubscale::frustration, 40}}},
      {.weekStart = Date(2025, 3, 3),
       .scores = {{TlxSubscale::mentalDemand, 70},
                  {TlxSubscale::temporalDemand, 55},
                  {TlxSubscale::effort, 58},
                  {TlxSubscale::frustration, 30}}}};
  return {.checkIns = checkIns,
          .includeReflections = true,
          .startingModel = exampleStartingModel(kNow - elapsedDays(30)),
          .weeklySynthesis = WeeklySynthesis{.headline = "Steadier week",
                                             .observations = {"Meetings came back"},
                                             .recommendation = "Guard Thursday morning",
                                             .checkInCount = 4},
          .insights = findings,
          .tlxPrediction = TlxPrediction{.weekStart = Date(2025, 3, 3),
                                         .bandLow = 48.125,
                                         .bandHigh = 61,
                                         .calibrated = true,
                                         .basisWeekCount = 3},
          .tlxAudit = TlxAudit{.weekStart = Date(2025, 2, 24), .verdict = TlxAuditVerdict::wayOff},
          .tlxSelfReports = reports,
          .experiment = WorkExperiment{.remedySlug = "unknown-remedy",
                                       .targetMetric = "switch_rate",
                                       .remedyName = "Batch reviews",
                                       .status = WorkExperimentStatus::completed},
          .stretch = UnprecedentedStretch{.start = Date(2025, 3, 1),
                                          .end = Date(2025, 3, 5),
                                          .days = 5,
                                          .averagePerDay = 300,
                                          .median = 120,
                                          .historyDays = 90},
          .demandDays = {{.date = "2025-02-19T00:00"_at, .retryStorms = 9},
                         {.date = "2025-03-04T00:00"_at,
                          .densityZ = 1.234,
                          .retryStorms = 2,
                          .compactions = 1,
                          .longestBlockMinutes = 95,
                          .maturityDays = 21,
                          .baselineImmature = false},
                         {.date = "2025-02-20T00:00"_at, .densityZ = 0.5, .compactions = 3}},
          .projectLoad = ProjectLoadFinding{.workContext = "payments",
                                            .hotspot = {.provenance = TlxProvenanceClass::mixed,
                                                        .topMean = 71.255,
                                                        .runnerUpMean = 50.5,
                                                        .readingCount = 9,
                                                        .contextCount = 3,
                                                        .firstWeek = Date(2024, 12, 2),
                                                        .lastWeek = Date(2025, 2, 24)}},
          .labelOf = bandLabelsOr("Steady"),
          .now = kNow};
}

constexpr char kGolden[] = R"json(
{
  "schema": "tavi-context-pack/v2",
  "period": {
    "start": "2025-02-24",
    "end": "2025-03-05",
    "days": 9,
    "checkInCount": 5,
    "notedCount": 2,
    "thinSignal": true
  },
  "work_state": {
    "dominantLabel": "Drained",
    "averageKScore": 307.63,
    "confidence": "limited",
    "distribution": {
      "Drained": 1,
      "Frustrated": 1,
      "Resistant": 1,
      "Activated": 1
    }
  },
  "ratings": {
    "average": 3.5,
    "trend": "rising",
    "reportedCount": 4
  },
  "derailers": [
    {
      "derailer": "Too many meetings",
      "count": 2
    },
    {
      "derailer": "Context switching between tools",
      "count": 2
    }
  ],
  "protection": {
    "target": "Deep coding blocks",
    "asked": 3,
    "holdRate": 0.67
  },
  "inflections": [
    {
      "at": "2025-02-26",
      "direction": "up",
      "label": "Frustrated",
      "note": "  Standup ran long  "
    },
    {
      "at": "2025-03-01",
      "direction": "up",
      "label": "Resistant"
    },
    {
      "at": "2025-03-03",
      "direction": "up",
      "label": "Activated"
    },
    {
      "at": "2025-03-05",
      "direction": "up",
      "label": "Looked like flow",
      "note": "Shipped the importer"
    }
  ],
  "recent_reflections": [
    {
      "at": "2025-02-26",
      "rating": 3,
      "note": "Standup ran long"
    },
    {
      "at": "2025-03-05",
      "rating": 5,
      "note": "Shipped the importer"
    }
  ],
  "starting_model": {
    "summary": "You do your best work with deep uninterrupted focus. Your biggest risk right now is context switching between tools. You want to protect deep work and protect deep coding blocks. Tavi will start by looking for focus windows, interruption density and restart cost, then use light reflection to learn what actually helps."
  },
  "weekly_synthesis": {
    "headline": "Steadier week",
    "observations": [
      "Meetings came back"
    ],
    "recommendation": "Guard Thursday morning"
  },
  "insights": [
    {
      "title": "Mornings hold",
      "body": "Your best work is early."
    },
    {
      "title": "Meetings cost",
      "body": "Afternoons dip."
    },
    {
      "title": "Third",
      "body": "c"
    }
  ],
  "tlx_week": {
    "week_start": "2025-03-03",
    "band_low": 48.13,
    "band_high": 61.0,
    "calibrated": true,
    "basis_weeks": 3,
    "observed_composite": 53.25,
    "largest_move": {
      "subscale": "tlx_mental_demand",
      "direction": "up",
      "points": 10.0,
      "from_week": "2025-02-24",
      "to_week": "2025-03-03"
    }
  },
  "work_loop": {
    "remedy": "unknown-remedy",
    "target_metric": "switch_rate",
    "status": "completed",
    "impact": "not_assessable",
    "awaiting_verdict": true
  },
  "unprecedented_stretch": {
    "start": "2025-03-01",
    "end": "2025-03-05",
    "days": 5,
    "times_median": 2.5,
    "record_days": 90
  },
  "tool_demand": {
    "baseline_mature": true,
    "maturity_days": 21,
    "record_days": 2,
    "days": [
      {
        "date": "2025-02-20",
        "retry_storms": 0,
        "compactions": 3
      },
      {
        "date": "2025-03-04",
        "density_z": 1.23,
        "retry_storms": 2,
        "compactions": 1,
        "longest_block_minutes": 95
      }
    ]
  },
  "project_load": {
    "work_context": "payments",
    "subscale": "tlx_frustration",
    "provenance": "mixed",
    "context_mean": 71.26,
    "runner_up_mean": 50.5,
    "lead_points": 20.75,
    "compared_contexts": 3,
    "weeks_observed": 9,
    "longitudinal": true,
    "span_days": 84,
    "span_months": 2
  }
}
)json";

TEST(ContextPack, IsTheGoldenDocument) {
  const ScopedTimeZone zone("Europe/Berlin");
  const auto checkIns = weekOfCheckIns();
  const auto pack = buildContextPack(fullInputs(checkIns));
  ASSERT_TRUE(pack);
  EXPECT_EQ(Json(*pack).dumpText(2), QString(kGolden).trimmed());
}

JsonObject packOf(std::vector<CheckIn> checkIns, ContextPackInputs inputs = {.includeReflections = true}) {
  inputs.checkIns = checkIns;
  if (!inputs.labelOf) inputs.labelOf = bandLabelsOr("Steady");
  if (inputs.now == DateTime()) inputs.now = kNow;
  return buildContextPack(inputs).value_or(JsonObject{{"none", true}});
}

TEST(ContextPack, ReadsOneFreshCheckIn) {
  const JsonObject pack = packOf({checkInAt(kNow - 10min).rated(4).build()});
  EXPECT_EQ(pack["period"]["days"], Json(0));
  EXPECT_EQ(pack["period"]["checkInCount"], Json(1));
  EXPECT_EQ(pack["period"]["thinSignal"], Json(true));
  EXPECT_EQ(pack["work_state"]["confidence"], Json("limited"));
  EXPECT_EQ(pack["inflections"], Json(JsonArray{}));
  EXPECT_EQ(pack["ratings"], Json(JsonObject{{"average", 4}, {"trend", "stable"}, {"reportedCount", 1}}));
  EXPECT_TRUE(pack["starting_model"].isAbsent());
}

TEST(ContextPack, KeepsNinetyDaysAndNothingLater) {
  EXPECT_EQ(packOf({checkInAt(kNow - elapsedDays(90)).build()})["period"]["checkInCount"], Json(1));
  EXPECT_EQ(packOf({checkInAt(kNow - elapsedDays(90) - 1us).build()}), (JsonObject{{"none", true}}));
  EXPECT_EQ(packOf({checkInAt(kNow + 1min).build()}), (JsonObject{{"none", true}}));
  EXPECT_EQ(packOf({}), (JsonObject{{"none", true}}));
}

TEST(ContextPack, FollowsTheRatingsTrend) {
  const auto ratings = [](std::vector<int> values, bool derived = false) {
    std::vector<CheckIn> checkIns;
    for (std::size_t i = 0; i < values.size(); ++i)
      checkIns.push_back(checkInAt(kNow - hours(int(values.size() - i)))
                             .rated(values[i])
                             .set(&CheckIn::ratingIsDerived, derived)
                             .build());
    return packOf(checkIns)["ratings"];
  };
  EXPECT_EQ(ratings({1, 1, 5}), Json(JsonObject{{"average", 2.33}, {"trend", "stable"}, {"reportedCount", 3}}));
  EXPECT_EQ(ratings({2, 2, 3, 3})["trend"], Json("rising"));
  EXPECT_EQ(ratings({4, 4, 3, 3})["trend"], Json("declining"));
  EXPECT_EQ(ratings({3, 3, 3, 3, 4})["trend"], Json("stable"));
  EXPECT_EQ(ratings({2, 5}, true), Json(JsonObject{{"reportedCount", 0}}));
}

TEST(ContextPack, CutsNotesAndKeepsTheNewestSixReflections) {
  std::vector<CheckIn> noted;
  for (int i = 0; i < 7; ++i) noted.push_back(checkInAt(kNow - hours(7 - i)).note(fmt("note {}", i)).build());
  noted.push_back(checkInAt(kNow - 30min).note(QString(250, 'x')).build());
  noted.push_back(checkInAt(kNow - 20min).note(QString(200, 'y')).build());
  const JsonArray reflections = packOf(noted)["recent_reflections"].items();
  ASSERT_EQ(reflections.size(), 6u);
  EXPECT_EQ(reflections[0]["note"], Json("note 3"));
  EXPECT_EQ(reflections[4]["note"], Json(QString(199, 'x') + "…"));
  EXPECT_EQ(reflections[5]["note"], Json(QString(200, 'y')));
}

TEST(ContextPack, CarriesNoNoteTextWithoutReflections) {
  const auto checkIns = weekOfCheckIns();
  ContextPackInputs inputs = fullInputs(checkIns);
  inputs.includeReflections = false;
  const JsonObject pack = *buildContextPack(inputs);
  EXPECT_FALSE(pack.contains("recent_reflections"));
  const QString text = Json(pack).dumpText();
  EXPECT_FALSE(text.contains("Standup")) << text.toStdString();
  EXPECT_FALSE(text.contains("importer"));
  EXPECT_FALSE(text.contains("null"));
}

TEST(ContextPack, LeavesOutWhatDoesNotHold) {
  const auto checkIns = weekOfCheckIns();
  ContextPackInputs inputs = fullInputs(checkIns);
  inputs.weeklySynthesis->checkInCount = 2;
  inputs.persona = ContextPackPersona::guide;
  const std::vector<TlxSelfReport> reports{{.weekStart = Date(2025, 2, 24), .scores = {{TlxSubscale::effort, 50}}},
                                           {.weekStart = Date(2025, 3, 3), .scores = {{TlxSubscale::effort, 54.99}}}};
  inputs.tlxSelfReports = reports;
  inputs.tlxAudit->weekStart = Date(2025, 3, 3);
  inputs.demandDays = {{.date = "2025-02-19T00:00"_at}, {.date = "2025-01-10T00:00"_at}};
  const JsonObject pack = *buildContextPack(inputs);
  EXPECT_FALSE(pack.contains("weekly_synthesis"));
  EXPECT_FALSE(pack.contains("tool_demand"));
  EXPECT_EQ(pack["tlx_week"]["verdict"], Json("way_off"));
  EXPECT_TRUE(pack["tlx_week"]["largest_move"].isAbsent());  // 4.99 points.
  EXPECT_EQ(pack["project_load"]["longitudinal"], Json(false));
  EXPECT_TRUE(pack["project_load"]["span_days"].isAbsent());
}

TEST(ContextPack, CountsCalendarDaysAcrossAChangeOfTheClocks) {
  const ScopedTimeZone zone("Europe/Berlin");
  const DateTime now = "2025-03-31T12:00"_at;  // The clocks went forward on the 30th.
  ContextPackInputs inputs{.now = now};
  inputs.demandDays = {{.date = "2025-03-17T11:30"_at, .retryStorms = 1}, {.date = "2025-03-17T12:00"_at}};
  inputs.projectLoad =
      ProjectLoadFinding{.hotspot = {.readingCount = 12, .firstWeek = Date(2025, 1, 6), .lastWeek = Date(2025, 3, 31)}};
  const JsonObject pack = packOf({checkInAt("2025-03-29T12:00"_at).build()}, inputs);
  EXPECT_EQ(pack["period"]["days"], Json(2));
  EXPECT_EQ(pack["tool_demand"]["record_days"], Json(1));
  EXPECT_EQ(pack["tool_demand"]["days"].items().at(0)["retry_storms"], Json(0));
  EXPECT_EQ(pack["project_load"]["longitudinal"], Json(true));
  EXPECT_EQ(pack["project_load"]["span_days"], Json(84));
}

TEST(ContextPack, PreviewedIsWhatTheCloudTurnSends) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  rig.onboard();
  rig.storeCheckIns(weekOfCheckIns());
  EXPECT_FALSE(contextPackMetadata(rig.controller()));  // No grant yet.
  ASSERT_TRUE(rig->consents().switches.grantCloudCoach());

  const auto preview = buildContextPack(rig.controller(), rig->consents().switches.reflectionsShared());
  ASSERT_TRUE(preview);
  EXPECT_FALSE(preview->contains("recent_reflections"));
  const auto metadata = contextPackMetadata(rig.controller());
  ASSERT_TRUE(metadata);
  EXPECT_EQ((*metadata)["consent"]["scopes"], Json(QStringList{"signals:read", "timeline:read"}));

  backend.answerChat({"Sure."});
  ChatService chat(rig->account(), {"p", "e"});
  ASSERT_TRUE(waitFor(chat.postChatResponses(
      {.messages = {{kUserRole, "Hi"}}, .identity = ConversationIdentity::create("u"), .metadata = metadata}, {})));
  const QByteArray sent = backend.last("POST /chat/responses").body;
  EXPECT_TRUE(sent.contains(Json(*preview).dump())) << sent.toStdString();
}

TEST(ContextPack, TellsTheCoachWhereFrictionGathersOnlyUnderItsGrant) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  rig.onboard();
  rig.storeCheckIns(weekOfCheckIns());
  ASSERT_TRUE(waitFor(rig->account().sessionStore.write({{SessionKey::userId, "u"}})));
  const auto frustration = [](double value) -> Json {
    return JsonArray{JsonObject{{"name", "tlx_frustration"},
                                {"unitName", "score_0_100"},
                                {"value", value},
                                {"provenanceClass", "live_collection"},
                                {"sourceEventCount", 40}}};
  };
  JsonArray weeks;
  for (int back = 4; back >= 0; --back) {
    const Date monday = Date(2025, 2, 24).plusDays(-7 * back);
    weeks.push_back(JsonObject{
        {"weekStartDate", monday.key()},
        {"wholeWeek", frustration(55)},
        {"contexts", JsonArray{JsonObject{{"workContextKey", "atlas-hash"}, {"subscales", frustration(80)}},
                               JsonObject{{"workContextKey", "other-hash"}, {"subscales", frustration(40)}}}}});
  }
  backend.answer("GET /api/user/u/metrics/weekly", JsonObject{{"data", JsonArray{}}});
  backend.answer("GET /api/user/u/metrics/weekly/by-context", JsonObject{{"data", weeks}});
  ASSERT_TRUE(waitFor(rig->accountReadings().syncTlxWeekly()));
  ASSERT_TRUE(rig->history().nameWorkContext("atlas-hash", "Atlas"));

  EXPECT_FALSE(buildContextPack(rig.controller(), false)->contains("project_load"));
  ASSERT_TRUE(rig->consents().switches.grantCloudCoach());
  const Json load = (*buildContextPack(rig.controller(), false))["project_load"];
  EXPECT_EQ(load["work_context"], Json("Atlas"));
  EXPECT_EQ(load["lead_points"], Json(40.0));
  EXPECT_EQ(load["weeks_observed"], Json(5));
  EXPECT_EQ(load["compared_contexts"], Json(2));
}

}  // namespace
}  // namespace tavi
