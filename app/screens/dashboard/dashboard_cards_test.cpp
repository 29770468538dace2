#include "app/import/testing/history_builder.h"
#include "app/model/testing/check_in_builder.h"
#include "app/model/testing/check_in_year.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/dashboard/dashboard_pane.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

class DashboardCards : public testing::Test {
 protected:
  DashboardCards() { rig.onboard(); }

  Widget pane() {
    return DashboardPane{{.showPane = [this](TelemetryPane pane) { shownPanes.push_back(pane); }, .checkIn = [] {}}};
  }

  int indexOf(const QStringList& texts, const QString& part) const {
    for (int i = 0; i < texts.size(); ++i) {
      if (texts[i].contains(part)) return i;
    }
    return -1;
  }

  ServicesRig rig{"2025-03-05T12:00"_at};
  std::vector<TelemetryPane> shownPanes;
};

TEST_F(DashboardCards, StackWhatsNewCareAndTheWeekInTheirOrderAndGoOnceAnswered) {
  FakeBackend& backend = rig.connectBackend();
  backend.answerOnce("GET /v1/care-bridge/current", R"({"offerId": "a/b", "kind": "disclosure_check",
      "quotedLines": [{"text": "I can't switch off at night", "saidAt": "2025-03-04T21:10:00"}]})"_json);
  backend.answer("POST /v1/care-bridge/a%2Fb/respond", {});
  ASSERT_TRUE(waitFor(rig->accountReadings().refreshCareBridge()));
  rig->settings().checkReleaseNote(ReleaseNote{"0.0.9", {"Older"}});
  rig->settings().checkReleaseNote(ReleaseNote{"0.1.0", {"The Dashboard reads the record."}});
  ASSERT_TRUE(rig->repository().store().writeNotices(std::vector<Notice>{
      {"n1", "2025-03-05T09:00"_at, NoticeKind::pattern, "Switching keeps turning up", "In four of six check-ins."}}));
  ASSERT_TRUE(rig->notices().load());

  UiDriver ui = rig.show(pane(), {1100, 1600});
  ui.settle();
  const QStringList texts = ui.texts();
  const int whatsNew = indexOf(texts, "WHAT’S NEW · 0.1.0");
  const int care = indexOf(texts, "I can't switch off at night");
  const int notice = indexOf(texts, "Switching keeps turning up");
  const int request = indexOf(texts, "Crisis support, always available");
  EXPECT_GE(whatsNew, 0);
  EXPECT_LT(whatsNew, care);
  EXPECT_LT(care, notice);
  EXPECT_LT(notice, request);
  rig.saveScreenshots("dashboard-cards-stack", pane(), {.height = 1600, .prepare = [](UiDriver& d) { d.settle(); }});

  ui.tap("Yes");
  EXPECT_FALSE(ui.has("I can't switch off at night"));
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /v1/care-bridge/a%2Fb/respond") == 1; }));
  ui.tap("Done");
  EXPECT_FALSE(ui.has("WHAT’S NEW · 0.1.0"));
  EXPECT_EQ(rig.store.settings().valueOf("last_seen_release_version"), Json("0.1.0"));
  ui.tap("Switching keeps turning up");
  EXPECT_EQ(rig->notices().unreadNoticeCount(), 0);
  EXPECT_THAT(shownPanes, testing::ElementsAre(TelemetryPane::notices));
}

// The card's THIS WEEK entry and its REVIEW row lead where the week's ask and last week's review do; the notices under
// them leave out what those already say.
TEST_F(DashboardCards, TheWeekNoticeCardLeadsToTheWeeksSynthesisAndLastWeeksReview) {
  rig.useHistory(syntheticYear(Date(2025, 3, 4), 600, 120));
  const Notice dayOne{"notice-day0", "2025-03-03T08:00"_at, NoticeKind::prompt, "Give it a day", "Findings come soon."};
  const Notice pattern{"n1", "2025-03-05T09:00"_at, NoticeKind::pattern, "Switching keeps turning up", "In four."};
  ASSERT_TRUE(rig->repository().store().writeNotices(std::vector{dayOne, pattern}));
  ASSERT_TRUE(rig->notices().load());

  // Under a seeded headline the first day's notice says nothing new.
  UiDriver ui = rig.show(pane(), {1100, 1600});
  ui.settle();
  const auto inCard = [&](const QString& text) { return ui.textsIn(byKey("week-notice")).contains(text); };
  ASSERT_EQ(rig->dashboard().dashboardModel(DashboardRange::week)->headline.source, HeadlineSource::seeded);
  EXPECT_TRUE(inCard("Last week, in four parts · 24 Feb – 2 Mar"));
  EXPECT_TRUE(inCard("Switching keeps turning up"));
  EXPECT_FALSE(inCard("Give it a day"));

  rig.storeCheckIns(std::vector{checkInAt("2025-03-03T10:00"_at).build(), checkInAt("2025-03-04T10:00"_at).build(),
                                checkInAt("2025-03-05T10:00"_at).build()});
  const Notice synthesis{"week-9", "2025-03-04T09:00"_at, NoticeKind::synthesis, "Your week, synthesized", "Three."};
  ASSERT_TRUE(rig->repository().store().writeNotices(std::vector{dayOne, synthesis, pattern}));
  ASSERT_TRUE(rig->notices().load());
  ui.settle();
  const QString headline = "“" + rig->readings().weeklySynthesis()->headline + "”";
  EXPECT_TRUE(inCard(headline));
  EXPECT_FALSE(inCard("Your week, synthesized"));  // THIS WEEK tells it.
  EXPECT_TRUE(inCard("Give it a day"));
  rig.saveScreenshots("dashboard-week-notice-entries", pane(),
                      {.height = 1600, .prepare = [](UiDriver& d) { d.settle(); }});

  ui.tap(byKey("week-notice-dismiss"));
  ui.settle();
  EXPECT_FALSE(inCard(headline));
  EXPECT_TRUE(inCard("Your week, synthesized"));  // It stays in Noticed, and shows among the notices again.
  EXPECT_EQ(rig.store.settings().valueOf("dismissed_ask_tavi_notice_id"), Json("week-9"));

  EXPECT_TRUE(rig->dashboard().mondayReviewUnopened());
  ui.tap("Read it");
  ui.settle();
  EXPECT_TRUE(ui.has("What the week held"));
  EXPECT_FALSE(rig->dashboard().mondayReviewUnopened());
}

// A prompt left unanswered comes again the next day in the same words; the card lists it once, and the room that
// frees goes to another notice.
TEST_F(DashboardCards, TheWeekNoticeCardListsARepeatedNoticeOnce) {
  const Notice monday{"p1", "2025-03-03T10:00"_at, NoticeKind::prompt, "A 30-second check-in?", "How did it go?"};
  const Notice tuesday{"p2", "2025-03-04T10:00"_at, NoticeKind::prompt, "A 30-second check-in?", "How did it go?"};
  const Notice pattern{"n1", "2025-03-02T09:00"_at, NoticeKind::pattern, "Switching keeps turning up", "In four."};
  ASSERT_TRUE(rig->repository().store().writeNotices(std::vector{monday, tuesday, pattern}));
  ASSERT_TRUE(rig->notices().load());
  UiDriver ui = rig.show(pane(), {1100, 1600});
  ui.settle();
  const QStringList texts = ui.textsIn(byKey("week-notice"));
  EXPECT_EQ(texts.count("A 30-second check-in?"), 1);
  EXPECT_TRUE(texts.contains("Switching keeps turning up"));
}

TEST_F(DashboardCards, WithNoBackendTheCareCardKeepsItsCrisisLines) {
  UiDriver ui = rig.show(pane(), {1100, 1600});
  ui.settle();
  const QStringList texts = ui.texts();
  const int unreachable = indexOf(texts, "The request service can’t be reached right now.");
  ASSERT_GE(unreachable, 0);
  EXPECT_LT(unreachable, indexOf(texts, "Lifeline"));
  EXPECT_LT(indexOf(texts, "Lifeline"), indexOf(texts, "Beyond Blue"));
  EXPECT_LT(indexOf(texts, "Beyond Blue"), indexOf(texts, "Suicide Call Back Service"));
}

TEST_F(DashboardCards, ShareTheHeadlinePatternAsAPicture) {
  rig.storeCheckIns(yearOfCheckIns(rig.clock.today(), 500));
  UiDriver ui = rig.show(pane(), {1100, 1600});
  ui.settle();
  ui.tap(byKey("dashboard-share"));
  ui.settle();
  EXPECT_TRUE(ui.has("Share this pattern"));
  ui.tap("Copy image");
  ASSERT_TRUE(ui.waitFor("The image is on the clipboard."));
  EXPECT_EQ(QImage::fromData(rig.sharing.copiedImages.at(0), "PNG").size(), QSize(1200, 630));
}

}  // namespace
}  // namespace tavi
