#include "app/screens/consent/study_card.h"

#include "app/screens/common/testing/screen_rig.h"
#include "app/studies/org_studies.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

constexpr char kStudies[] = "GET /api/me/org-studies";
constexpr char kGrant[] = "POST /api/consent/odc/grant";

// A study of Acme's from 1 to 31 March 2026 that asks for the rows whose codes are given, each as granted or not.
Json studyJson(const QString& id, std::initializer_list<std::pair<int, bool>> asks, const QString& extra = {}) {
  QStringList grants;
  for (const auto& [code, granted] : asks)
    grants.append(
        QString(R"({"code": %1, "granted": %2, "reachesGrantThrough": %2})").arg(code).arg(granted ? "true" : "false"));
  const QString text = QString(R"({"studyId": "%1", "organisationId": "o/1", "organisationName": "Acme",
      "kind": "Pilot", "status": "Open", "windowStartUtc": "2026-03-01T12:00:00Z",
      "windowEndUtc": "2026-03-31T12:00:00Z", "tailDays": 14, "grantThroughUtc": "2026-04-30T12:00:00Z",
      "grantDurationDays": 60, "enrolledUtc": "2026-02-20T08:00:00Z", "requiredConsentTypes": [%2] %3})")
                           .arg(id, grants.join(", "), extra);
  return Json::parse(text.toUtf8()).valueOr({});
}

struct StudyCard : testing::Test {
  StudyCard() { rig.onboard(); }

  UiDriver showCard(QSizeF size = {760, 1400}, Widget above = {}) {
    return rig.show(
        Column{.cross = Cross::stretch}({above, OrgStudyCard{&rig->orgStudies()}}) | padding(24) | ScrollView{}, size);
  }
  void read() { waitFor(rig->orgStudies().refresh()); }

  ScreenRig rig;
  FakeBackend& backend = rig.connectBackend();
};

TEST_F(StudyCard, IsAbsentWithoutAStudyToShow) {
  backend.enrolInStudies({});
  UiDriver ui = showCard();
  read();
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("study-card")));

  backend.enrolInStudies({studyJson("s-1", {{11, false}}, R"(, "status": "Closed")")});
  read();
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("study-card")));

  backend.answer(kStudies, {}, 500);
  read();
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("study-card")));
}

TEST_F(StudyCard, AsksHowToJoinAndJoinsOnlyOnItsOwnButton) {
  backend.enrolInStudies({studyJson("a/b", {{501, false}, {507, false}, {11, false}, {9, false}})});
  backend.answer("POST /api/me/org-studies/a%2Fb/join", JsonObject());
  UiDriver ui = showCard();
  read();
  ui.settle();
  EXPECT_TRUE(ui.has("Acme study"));
  EXPECT_TRUE(
      ui.has("1 Mar 2026 to 31 Mar 2026. Each switch is separate. Nothing here is turned on for you. Live "
             "tool telemetry may already be on if you paired a tool."));
  EXPECT_TRUE(ui.has(byKey("study-mode-report")));
  EXPECT_EQ(
      ui.textsIn(byKey("study-mode-study")),
      (QStringList{"Study", "Through 30 Apr 2026", "• Live tool telemetry", "• One-time import of past AI work",
                   "• Work-pattern axes in the group figures", "• Check-ins in the outcome report", "Join in Study"}));
  EXPECT_FALSE(ui.has(byKey("study-row-11")));

  ui.tap(byKey("study-mode-study-join"));
  ASSERT_TRUE(ui.waitFor(byKey("study-mode-confirm-sheet")));
  ui.press(Qt::Key_Escape);
  ui.settle();
  ui.tap(byKey("study-mode-study-join"));
  ASSERT_TRUE(ui.waitFor(byKey("study-mode-confirm-sheet")));
  ui.tap("Cancel");
  ui.settle();
  EXPECT_EQ(backend.count("POST /api/me/org-studies/a%2Fb/join"), 0);

  ui.tap(byKey("study-mode-study-join"));
  ASSERT_TRUE(ui.waitFor(byKey("study-mode-confirm-sheet")));
  ui.tap(byKey("study-mode-confirm-action"));
  ASSERT_TRUE(ui.waitFor(byKey("study-row-11")));
  EXPECT_EQ(backend.last("POST /api/me/org-studies/a%2Fb/join").json(),
            R"({"mode": "study", "channel": "DesktopApp"})"_json);
  EXPECT_FALSE(ui.has(byKey("study-mode-question")));
  EXPECT_TRUE(ui.has(byKey("study-card-aggregate-ask")));
}

TEST_F(StudyCard, ChooseEachShowsTheSwitchesAndNotNowPutsTheQuestionAway) {
  backend.enrolInStudies({studyJson("s-1", {{11, false}}), studyJson("s-2", {{9, false}})});
  UiDriver ui = showCard();
  read();
  ui.settle();
  ui.tap(byKey("study-card-choose-each"));
  EXPECT_TRUE(ui.has(byKey("study-row-11")));
  EXPECT_EQ(ui.textsIn(byKey("study-row-501-note")), QStringList{"This study does not ask for this."});
  EXPECT_FALSE(ui.isEnabled(byLabel("Live tool telemetry")));
  ui.tap(byKey("study-card-not-now"));
  EXPECT_FALSE(ui.has(byKey("study-mode-question")));
  EXPECT_TRUE(ui.has(byKey("study-card-s-2")));
  EXPECT_EQ(ui.count(byKey("study-card-withdraw")), 2);
}

TEST_F(StudyCard, ARowSaysWhyItCannotTurnOnAndHistoryAsksBeforeItGoes) {
  backend.enrolInStudies({studyJson("s-1", {{507, false}, {11, false}, {12, true}})});
  UiDriver ui = showCard();
  read();
  ui.settle();
  EXPECT_EQ(ui.textsIn(byKey("study-row-507-note")), QStringList{"Nothing imported yet."});
  EXPECT_FALSE(ui.isEnabled(byLabel("One-time import of past AI work")));

  // The row that stayed off says so only while it is off.
  backend.answerOnce(kGrant, {}, 500);
  ui.tap(byLabel("Work-pattern axes in the group figures"));
  ASSERT_TRUE(ui.waitFor("That did not go through, so it is still off. Try again."));
  EXPECT_FALSE(ui.isChecked(byLabel("Work-pattern axes in the group figures")));
  backend.enrolInStudies({studyJson("s-1", {{507, false}, {11, true}, {12, true}})});
  read();
  ui.settle();
  EXPECT_TRUE(ui.isChecked(byLabel("Work-pattern axes in the group figures")));
  EXPECT_FALSE(ui.has(byKey("study-row-11-note")));
}

TEST_F(StudyCard, TurningTheHistoryRowOffAsksFirst) {
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code"}));
  backend.enrolInStudies({studyJson("s-1", {{507, true}, {11, true}})});
  backend.answer("GET /api/consent/active", JsonArray());
  UiDriver ui = showCard();
  read();
  ui.settle();
  backend.forgetRequests();
  ui.tap(byLabel("One-time import of past AI work"));
  ASSERT_TRUE(ui.waitFor("Turn off and delete what was sent?"));
  ui.tap("Keep it on");
  ui.settle();
  EXPECT_TRUE(backend.requests().empty());
  EXPECT_TRUE(ui.isChecked(byLabel("One-time import of past AI work")));
}

TEST_F(StudyCard, ANoticeSeenIsReportedOnceAndItsSwitchObjects) {
  backend.enrolInStudies({studyJson("s-1", {{501, false}, {507, false}})},
                         R"([{"organisationId": "o/1", "organisationName": "Acme", "code": 501, "objected": false,
          "basis": "legitimate_interests", "documentTitle": "Works agreement", "documentDate": "2026-01-05",
          "countingFromUtc": "2099-01-01T00:00:00Z"},
         {"organisationId": "o-2", "organisationName": "Globex", "code": 501, "objected": false,
          "noticeFromUtc": "2026-01-01T00:00:00Z"}])"_json.items());
  backend.answer("POST /api/me/noticed-purposes/o%2F1/501/shown", JsonObject());
  backend.answer("POST /api/me/noticed-purposes/501/objection", JsonObject());
  UiDriver ui = showCard({760, 600}, Gap{1500});
  read();
  ui.settle();
  EXPECT_EQ(backend.count("POST /api/me/noticed-purposes/o%2F1/501/shown"), 0);

  ui.scrollAt({380, 300}, 1500);
  ui.settle();
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /api/me/noticed-purposes/o%2F1/501/shown") == 1; }));
  ui.scrollAt({380, 300}, -3000);
  ui.settle();
  ui.scrollAt({380, 300}, 1500);
  ui.settle();
  EXPECT_EQ(backend.count("POST /api/me/noticed-purposes/o%2F1/501/shown"), 1);
  EXPECT_EQ(backend.count("POST /api/me/noticed-purposes/o-2/501/shown"), 0);  // Notice was given already.

  EXPECT_TRUE(ui.has(byTextPart("Rows marked counted unless you object start on.")));
  EXPECT_TRUE(ui.has("Acme's basis is legitimate interests. Document: Works agreement (5 Jan 2026)."));
  EXPECT_TRUE(ui.has("This switch also covers Globex."));
  EXPECT_FALSE(ui.has(byKey("study-mode-study")));  // Only 507 is left to grant, which Report covers.
  EXPECT_EQ(ui.textsIn(byKey("study-mode-report")),
            (QStringList{"Report", "Through 30 Apr 2026", "• One-time import of past AI work", "Join in Report"}));

  ui.tap(byKey("study-notice-o/1-501-switch"));
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /api/me/noticed-purposes/501/objection") == 1; }));
  EXPECT_EQ(backend.count("POST /api/me/noticed-purposes/o-2/501/objection"), 0);
}

TEST_F(StudyCard, ALeftStudySaysWhenTheShareEndsAndKeepsItsSwitches) {
  backend.enrolInStudies({studyJson("s-1", {{11, true}, {9, false}}),
                          studyJson("s-2", {{12, false}}, R"(, "withdrawnUtc": "2026-03-10T00:00:00Z")")});
  backend.answer("POST /api/me/org-studies/s-1/withdraw",
                 R"({"studyId": "s-1", "withdrawnUtc": "2026-03-12T00:00:00Z", "leaseRestored": true,
                     "leaseEndUtc": "2026-05-02T12:00:00Z"})"_json);
  UiDriver ui = showCard();
  read();
  ui.settle();
  EXPECT_EQ(ui.textsIn(byKey("study-card-s-2")).value(1), "You left this study. Your share with Acme has no end date.");
  EXPECT_EQ(ui.textsIn(byKey("study-row-12-note").at(1)), QStringList{"You left this study."});

  ui.tap(byKey("study-card-withdraw"));
  ASSERT_TRUE(ui.waitFor("Leave the Acme study?"));
  backend.enrolInStudies({studyJson("s-1", {{11, true}, {9, false}}, R"(, "withdrawnUtc": "2026-03-12T00:00:00Z")"),
                          studyJson("s-2", {{12, false}}, R"(, "withdrawnUtc": "2026-03-10T00:00:00Z")")});
  ui.tap(byKey("study-withdraw-confirm"));
  ASSERT_TRUE(ui.waitFor("You left this study. Your share with Acme now ends on 2 May 2026."));
  EXPECT_TRUE(ui.isChecked(byLabel("Work-pattern axes in the group figures")));
  EXPECT_FALSE(ui.has(byKey("study-card-withdraw")));
}

TEST(StudyDevicesLine, NamesWhoReportedAndWhoDidNot) {
  EXPECT_EQ(studyDevicesLine({}), "Your grants cover you on every device. No paired tool counts for this study yet.");
  EXPECT_EQ(studyDevicesLine({{"cursor_mcp", std::nullopt, true}, {"codex", "Work laptop", false}, {"zed", {}, false}}),
            "Your grants cover you on every device. Reporting a version: Cursor. Not reported yet: Work laptop, zed. "
            "Older tool versions do not report one.");
}

TEST_F(StudyCard, Screenshots) {
  backend.enrolInStudies(
      {studyJson("s-1", {{501, true}, {507, false}, {11, false}, {9, false}, {12, false}},
                 R"(, "installations": [{"toolType": "claude_code", "collectorVersionSeen": true},
                      {"toolType": "cursor", "collectorVersionSeen": false}])"),
       studyJson("s-2", {{501, true}, {11, true}, {9, false}},
                 R"(, "leaseEndUtc": "2026-06-01T00:00:00Z", "extendedLeaseEndUtc": "2026-06-01T00:00:00Z",
                      "acknowledged": false)"),
       studyJson("s-3", {{12, true}}, R"(, "withdrawnUtc": "2026-03-10T00:00:00Z")")},
      R"([{"organisationId": "o-9", "organisationName": "Initech", "code": 11, "objected": false,
          "basisLabel": "a collective agreement", "signatoryName": "Dana Hale",
          "noticeFromUtc": "2026-02-01T00:00:00Z"}])"_json.items());
  read();
  const Widget card = OrgStudyCard{&rig->orgStudies()} | padding(24) | ScrollView{};
  rig.saveScreenshots("study-card", card, {.widths = {760}, .height = 2600});
  const auto dialog = [&](const QString& name, const QString& control) {
    rig.saveScreenshots(name, card, {.widths = {760}, .height = 800, .prepare = [control](UiDriver& ui) {
                                       ui.tap(byKey(control));
                                       ui.settle();
                                     }});
  };
  dialog("study-join-confirm-dialog", "study-mode-study-join");
  dialog("study-leave-dialog", "study-card-withdraw");
}

}  // namespace
}  // namespace tavi
