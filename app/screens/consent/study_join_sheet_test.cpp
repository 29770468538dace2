#include "app/screens/consent/study_join_sheet.h"

#include "app/screens/common/testing/screen_rig.h"
#include "app/screens/consent/study_card.h"
#include "app/studies/org_studies.h"
#include "app/studies/org_study_join.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

constexpr char kPreview[] = "POST /v1/org-study-join-sessions/preview-by-device-code";
constexpr char kConfirm[] = "POST /v1/org-study-join-sessions/confirm-device-code";
constexpr char kDecline[] = "POST /v1/org-study-join-sessions/decline-by-device-code";

Json previewJson(const QString& extra = {}) {
  return Json::parse(QString(R"({"organisationName": "Acme", "studyKind": "Pilot", "mode": "study",
      "windowStartUtc": "2026-03-03T12:00:00", "windowEndUtc": "2026-05-31T12:00:00Z",
      "grants": [{"code": 11, "name": "wpa"}, {"code": 9999, "name": "Team calendar"}, {"code": "501"}] %1})")
                         .arg(extra)
                         .toUtf8())
      .valueOr({});
}

Json studiesJson(bool granted) {
  return Json::parse(QString(R"([{"studyId": "s-1", "organisationId": "o-1", "organisationName": "Acme",
      "kind": "Pilot", "status": "Open", "windowStartUtc": "2026-03-03T12:00:00Z",
      "windowEndUtc": "2026-05-31T12:00:00Z", "tailDays": 14, "grantThroughUtc": "2026-06-30T12:00:00Z",
      "grantDurationDays": 120, "enrolledUtc": "2026-02-20T08:00:00Z",
      "requiredConsentTypes": [{"code": 11, "granted": %1, "reachesGrantThrough": %1},
                               {"code": 12, "granted": %1, "reachesGrantThrough": %1}]}])")
                         .arg(granted ? "true" : "false")
                         .toUtf8())
      .valueOr({});
}

// Opens the join dialog as the Settings button does.
struct JoinOpener {
  static StatePtr createState();
};

class JoinOpenerState final : public State<JoinOpener> {
  Widget build(Context&) override {
    return TextButton{.label = "Open", .onPressed = [this] {
                        tasks().start(showOrgStudyJoinSheet(context(), TaviControllerScope::read(context())));
                      }};
  }
};

StatePtr JoinOpener::createState() { return std::make_unique<JoinOpenerState>(); }

struct StudyJoin : testing::Test {
  StudyJoin() { rig.onboard(); }

  UiDriver show() {
    return rig.show(
        Column{.cross = Cross::stretch}({JoinOpener{}, OrgStudyCard{&rig->orgStudies()}}) | padding(24) | ScrollView{},
        {900, 1400});
  }
  static void open(UiDriver& ui) {
    ui.tap("Open");
    ASSERT_TRUE(ui.waitFor(byKey("study-join-code-field")));
  }

  ScreenRig rig;
  FakeBackend& backend = rig.connectBackend();
};

TEST_F(StudyJoin, TakesSixDigitsAndOnlyThenLooksUp) {
  UiDriver ui = show();
  open(ui);
  ui.enterText(byKey("study-join-code-field"), "12a3 45");
  EXPECT_EQ(ui.textsIn(byKey("study-join-code-field")), QStringList{"12345"});
  EXPECT_FALSE(ui.isEnabled(byKey("study-join-look-up")));
  ui.press(Qt::Key_Return);
  ui.settle();
  EXPECT_EQ(backend.count(kPreview), 0);

  ui.enterText(byKey("study-join-code-field"), "1234567");
  EXPECT_EQ(ui.textsIn(byKey("study-join-code-field")), QStringList{"123456"});
  EXPECT_TRUE(ui.isEnabled(byKey("study-join-look-up")));

  backend.answerOnce(kPreview, {}, 400);
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor(byTextPart("That code is not live.")));
  EXPECT_EQ(backend.last(kPreview).json(), R"({"deviceCode": "123456"})"_json);

  ui.tapAt({4, 4});  // A click outside does not close it; Escape does.
  EXPECT_TRUE(ui.has(byKey("study-join-confirm-dialog")));
  ui.press(Qt::Key_Escape);
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("study-join-confirm-dialog")));
}

TEST_F(StudyJoin, ARefusedPreviewOffersOnlyCancelAndDecline) {
  backend.answer(kPreview, previewJson(R"(, "refusedReason": "withdrawn")"));
  backend.answer(kDecline, JsonObject());
  UiDriver ui = show();
  open(ui);
  ui.enterText(byKey("study-join-code-field"), "424242");
  ui.tap(byKey("study-join-look-up"));
  ASSERT_TRUE(ui.waitFor(byKey("study-join-preview")));
  EXPECT_EQ(ui.textsIn(byKey("study-join-preview-refused")),
            QStringList{"You withdrew from this study, so this join can't go ahead."});
  EXPECT_FALSE(ui.has(byKey("study-join-grant-11")));
  EXPECT_FALSE(ui.has(byKey("study-join-confirm")));
  EXPECT_TRUE(ui.has(byKey("study-join-cancel")));
  ui.tap(byKey("study-join-decline"));
  ASSERT_TRUE(ui.waitFor(byKey("study-join-declined")));
  EXPECT_EQ(backend.count(kConfirm), 0);
  EXPECT_EQ(backend.count(kDecline), 1);
  ui.press(Qt::Key_Escape);
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("study-join-confirm-dialog")));
}

TEST_F(StudyJoin, AJoinShowsItsGrantsAndTheCardShowsThemOnOnceClosed) {
  backend.enrolInStudies(studiesJson(false).items());
  backend.answer(kPreview, previewJson());
  backend.answer("GET /api/consent/active", JsonArray());
  UiDriver ui = show();
  open(ui);
  waitFor(rig->orgStudies().refresh());
  ui.enterText(byKey("study-join-code-field"), "424242");
  ui.tap(byKey("study-join-look-up"));
  ASSERT_TRUE(ui.waitFor(byKey("study-join-preview")));
  EXPECT_TRUE(ui.has("A study running from 3 Mar 2026 to 31 May 2026."));
  EXPECT_TRUE(ui.has("Mode: Study"));
  EXPECT_EQ(ui.textsIn(byKey("study-join-grant-11")), QStringList{"•  Work-pattern axes in the group figures"});
  EXPECT_EQ(ui.textsIn(byKey("study-join-grant-9999")), QStringList{"•  Team calendar"});
  EXPECT_FALSE(ui.has(byKey("study-join-grant-501")));
  EXPECT_TRUE(ui.has("Every grant here lasts until the study ends, on 31 May 2026."));

  // A confirm that fails goes back to the preview, and is not sent again by itself.
  backend.answerOnce(kConfirm, R"({"status": "pending"})"_json);
  ui.tap(byKey("study-join-confirm"));
  ASSERT_TRUE(ui.waitFor(byTextPart("Could not reach Korvia")));
  EXPECT_TRUE(ui.has(byKey("study-join-preview")));

  const Promise<> held = backend.hold(kConfirm);
  backend.answer(kConfirm, R"({"status": "confirmed", "granted": [{"code": 11, "name": "x"}, {"code": 12}]})"_json);
  ui.tap(byKey("study-join-confirm"));
  ASSERT_TRUE(ui.waitFor("Confirming…"));
  ui.press(Qt::Key_Escape);  // Not while a call is in flight.
  EXPECT_TRUE(ui.has(byKey("study-join-confirm-dialog")));
  EXPECT_FALSE(ui.isEnabled(byKey("study-join-cancel")));
  backend.enrolInStudies(studiesJson(true).items());
  held.resolve();
  ASSERT_TRUE(ui.waitFor(byKey("study-join-confirmed")));
  EXPECT_EQ(ui.textsIn(byKey("study-join-confirmed")),
            QStringList{"Granted: Work-pattern axes in the group figures, Mood and pressure check-ins in the group "
                        "reading."});
  EXPECT_EQ(backend.count(kConfirm), 2);
  const int reads = backend.count("GET /api/me/org-studies");
  ui.tap(byKey("study-join-close"));
  ASSERT_TRUE(waitUntil([&] { return backend.count("GET /api/me/org-studies") == reads + 1; }));
  ui.settle();
  ASSERT_TRUE(ui.waitFor(byKey("study-row-11")));
  EXPECT_TRUE(ui.isChecked(byLabel("Work-pattern axes in the group figures")));
  EXPECT_TRUE(ui.isChecked(byLabel("Mood and pressure check-ins in the group reading")));
  EXPECT_GE(backend.count("GET /api/consent/active"), 1);
}

TEST(OrgStudyJoinOutcome, ReadsTheConfirmAnswer) {
  const auto read = [](const char* text) { return OrgStudyJoinConfirmation::fromJson(Json::parse(text).valueOr({})); };
  EXPECT_FALSE(read(R"({"status": "pending"})"));
  EXPECT_FALSE(read(R"([])"));
  const auto refused = read(R"({"status": "refused", "refusedReason": "grant_failed", "granted": [{"code": 501}]})");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->refusedReason, OrgStudyJoinRefusedReason::grantFailed);
  EXPECT_EQ(refused->granted, (QList<OrgStudyJoinGrant>{{501, ""}}));
  EXPECT_EQ(read(R"({"status": "refused", "refusedReason": "new_reason"})")->refusedReason,
            OrgStudyJoinRefusedReason::unrecognised);
  EXPECT_EQ(read(R"({"status": "confirmed", "refusedReason": "withdrawn"})")->refusedReason, std::nullopt);
  EXPECT_EQ(parseOrgStudyJoinGrants(R"([{"code": 1e300}, {"code": 9.7, "name": 3}, "x"])"_json),
            (QList<OrgStudyJoinGrant>{{9, ""}}));
  EXPECT_FALSE(OrgStudyJoinPreview::fromJson(R"({"organisationName": "Acme", "mode": "study",
      "windowStartUtc": "2026-03-03T12:00:00", "windowEndUtc": "2026-05-31T12:00:00Z"})"_json));  // No studyKind.
}

TEST_F(StudyJoin, Screenshots) {
  backend.answer(kPreview, previewJson());
  const auto lookUp = [](UiDriver& ui) {
    ui.tap("Open");
    ASSERT_TRUE(ui.waitFor(byKey("study-join-code-field")));
    ui.enterText(byKey("study-join-code-field"), "424242");
  };
  rig.saveScreenshots("study-join-code", JoinOpener{}, {.widths = {900}, .height = 700, .prepare = lookUp});
  rig.saveScreenshots("study-join-preview", JoinOpener{},
                      {.widths = {900}, .height = 700, .prepare = [&](UiDriver& ui) {
                         lookUp(ui);
                         ui.tap(byKey("study-join-look-up"));
                         ASSERT_TRUE(ui.waitFor(byKey("study-join-preview")));
                       }});
}

}  // namespace
}  // namespace tavi
