#include <QImage>

#include "app/account/updates/app_updater.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/consent/care_dialogs.h"
#include "app/screens/dashboard/cards/assistance_request_card.h"
#include "app/screens/dashboard/cards/care_cards.h"
#include "app/screens/dashboard/cards/check_in_surface.h"
#include "app/screens/dashboard/cards/day_so_far.h"
#include "app/screens/dashboard/cards/heard_from_card.h"
#include "app/screens/dashboard/cards/share_pattern_sheet.h"
#include "app/screens/dashboard/cards/update_offer_card.h"
#include "app/screens/dashboard/cards/week_notice_card.h"
#include "app/screens/dashboard/cards/whats_new_card.h"

namespace tavi {
namespace {

using testing::ElementsAre;

MATCHER_P(startsWith, prefix, "") { return arg.startsWith(QString(prefix)); }

constexpr char kDisclosureOffer[] = R"({"offerId": "a/b", "kind": "disclosure_check", "quotedLines": [
    {"text": "I can't switch off at night", "saidAt": "2025-03-04T21:10:00"},
    {"text": "Everything is urgent", "saidAt": "2025-03-05T00:30:00Z"}]})";
constexpr char kBridgeOffer[] = R"({"offerId": "b1", "evidenceLines": [
    "Your evening sessions ran past ten on nine of the last fourteen days.",
    "Recovery stayed below your baseline for three weeks."],
    "quotedLines": [{"text": "Tired before lunch", "saidAt": "2025-03-03T11:00:00"}],
    "disclosure": {"shared": ["That you asked for support"], "neverShared": ["Your check-ins", "Your notes"]}})";

Widget onCanvas(Widget card, double width = 640) {
  return card | tavi::width(width) | aligned(Alignment::top) | padding(24);
}

TEST(CareDayLabel, ReadsTheLocalDayOfTheInstant) {
  const ScopedTimeZone sydney("Australia/Sydney");
  const DateTime now = "2025-03-05T12:00"_at;
  for (const auto& [at, label] : {std::pair{"2025-03-04T23:30Z"_at, "Today"},
                                  {"2025-03-04T09:00"_at, "Yesterday"},
                                  {"2025-03-04T12:00Z"_at, "Yesterday"},
                                  {"2025-03-03T09:00"_at, "3 March"},
                                  {"2024-12-30T09:00"_at, "30 December 2024"}})
    EXPECT_EQ(careDayLabel(at, now), label) << at.toIso();
}

TEST(CheckInSurface, IsACardOnlyWhenNothingElseAsks) {
  const CheckInSurfaceChoice due{.range = DashboardRange::week, .suggestionsAllowed = true, .promptDue = true};
  EXPECT_EQ(checkInSurfaceFor(due), CheckInSurface::card);
  EXPECT_EQ(checkInSurfaceFor({.range = DashboardRange::today, .suggestionsAllowed = true, .promptDue = true}),
            CheckInSurface::card);
  CheckInSurfaceChoice choice = due;
  choice.otherAskPending = true;
  EXPECT_EQ(checkInSurfaceFor(choice), CheckInSurface::headerNudge);
  choice = due;
  choice.suggestionsAllowed = false;
  EXPECT_EQ(checkInSurfaceFor(choice), CheckInSurface::headerNudge);
  choice.range = DashboardRange::month;
  EXPECT_EQ(checkInSurfaceFor(choice), std::nullopt);
  choice = due;
  choice.checkedInToday = true;
  EXPECT_EQ(checkInSurfaceFor(choice), std::nullopt);
}

class CareCards : public testing::Test {
 protected:
  void holdOffer(const char* offer) {
    backend.answerOnce("GET /v1/care-bridge/current", *Json::parse(offer));
    ASSERT_TRUE(waitFor(rig->accountReadings().refreshCareBridge()));
  }

  ServicesRig rig;
  FakeBackend& backend = rig.connectBackend();
};

TEST_F(CareCards, AYesHidesTheDisclosureCardAtOnceAndSendsTheIdAsOneSegment) {
  holdOffer(kDisclosureOffer);
  UiDriver ui = rig.show(onCanvas(CareOfferCard{}));
  EXPECT_THAT(ui.texts(), ElementsAre("CARE", "You told me:", "Yesterday", "I can't switch off at night", "Today",
                                      "Everything is urgent", startsWith("Is this the kind"), "Yes", "Not really"));
  rig.saveScreenshots("dashboard-care-disclosure", onCanvas(CareOfferCard{}));

  backend.answer("POST /v1/care-bridge/a%2Fb/respond", {});
  const Promise<> held = backend.hold("POST /v1/care-bridge/a%2Fb/respond");
  ui.tap("Yes");
  EXPECT_FALSE(ui.has("CARE"));
  held.resolve();
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /v1/care-bridge/a%2Fb/respond") == 1; }));
  EXPECT_EQ(backend.last("POST /v1/care-bridge/a%2Fb/respond").json(), R"({"answer": "affirmed"})"_json);
}

TEST_F(CareCards, TheBridgeCardOpensItsDoorsAndSendsTheOneTaken) {
  holdOffer(kBridgeOffer);
  backend.answer("POST /v1/care-bridge/b1/respond", {});
  UiDriver ui = rig.show(onCanvas(CareOfferCard{}));
  EXPECT_TRUE(ui.has("Recovery stayed below your baseline for three weeks."));
  EXPECT_TRUE(ui.has("3 March"));
  rig.saveScreenshots("dashboard-care-bridge", onCanvas(CareOfferCard{}));

  // Closing the preview any other way records nothing.
  ui.tap("Help me frame a workload conversation");
  ASSERT_TRUE(ui.waitFor("What this would use"));
  ui.press(Qt::Key_Escape);
  ui.settle();
  ui.tap("Help me frame a workload conversation");
  ASSERT_TRUE(ui.waitFor("What this would use"));
  ui.tap("Talk to someone through my programme");
  ASSERT_TRUE(ui.waitFor("Before you ask"));
  EXPECT_THAT(ui.texts(), testing::IsSupersetOf(
                              {"What goes", "· That you asked for support", "What never goes", "· Your check-ins"}));
  ui.settle();
  ui.saveScreenshot("dashboard-care-support-dialog");
  ui.tap("Back");
  ui.settle();
  EXPECT_EQ(backend.count("POST /v1/care-bridge/b1/respond"), 0);

  ui.tap("Talk to someone through my programme");
  ASSERT_TRUE(ui.waitFor("Before you ask"));
  const Promise<> held = backend.hold("POST /v1/care-bridge/b1/respond");
  ui.tap("Continue");
  ASSERT_TRUE(ui.waitFor("Talking to someone"));
  EXPECT_THAT(ui.texts(), testing::IsSupersetOf({"Lifeline · 13 11 14 · 24/7", "Beyond Blue · 1300 22 4636 · 24/7",
                                                 "Suicide Call Back Service · 1300 659 467 · 24/7"}));
  // The programme was just told: the dialog never says there is none.
  EXPECT_EQ(ui.textsIn(byKey("care-talking-opening")),
            QStringList{"Telling your programme that you asked for support. These services take calls directly, "
                        "around the clock."});
  held.resolve();
  EXPECT_TRUE(
      ui.waitFor("Your programme has been told that you asked for support. These services also take calls "
                 "directly, around the clock."));
  ui.settle();
  ui.saveScreenshot("dashboard-care-talking-dialog");
  ui.tap("Done");
  ui.settle();
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return !ui.has("CARE");
  }));
  EXPECT_EQ(backend.count("POST /v1/care-bridge/b1/respond"), 1);
  EXPECT_EQ(backend.last("POST /v1/care-bridge/b1/respond").json()["answer"], "accepted_support");
}

TEST_F(CareCards, AnAcceptanceThatFailsComesBackSayingNothingWasSharedAndNotNowGoesAtOnce) {
  // Outside text shows as it was typed.
  holdOffer(R"({"offerId": "b1", "evidenceLines": ["Recovery stayed below your baseline for three weeks.",
      "<b>Late</b> & <i>later</i>"], "quotedLines": [{"text": "I said <u>no</u> &amp; meant it",
      "saidAt": "2025-03-03T11:00:00"}], "disclosure": {"shared": ["That you asked"]}})");
  backend.answer("POST /v1/care-bridge/b1/respond", {}, 503);
  UiDriver ui = rig.show(onCanvas(CareOfferCard{}));
  ui.tap("Talk to someone through my programme");
  ASSERT_TRUE(ui.waitFor("Before you ask"));
  ui.tap("Continue");
  ASSERT_TRUE(ui.waitFor("Done"));
  EXPECT_TRUE(
      ui.waitFor("That did not reach your programme, so nothing was shared. These services take calls "
                 "directly, around the clock."));
  ui.tap("Done");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump();
    return ui.has(byKey("care-not-sent"));
  }));
  EXPECT_TRUE(ui.has("Recovery stayed below your baseline for three weeks."));
  EXPECT_TRUE(ui.has("<b>Late</b> & <i>later</i>"));
  EXPECT_TRUE(ui.has("I said <u>no</u> &amp; meant it"));
  EXPECT_TRUE(ui.has(byTextPart("so nothing was shared")));
  EXPECT_EQ(backend.count("POST /v1/care-bridge/b1/respond"), 1);
  ui.saveScreenshot("dashboard-care-bridge-not-sent");

  const Promise<> held = backend.hold("POST /v1/care-bridge/b1/respond");
  ui.tap("Not now");
  EXPECT_FALSE(ui.has("CARE"));
  held.resolve();
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /v1/care-bridge/b1/respond") == 2; }));
  EXPECT_EQ(backend.last("POST /v1/care-bridge/b1/respond").json()["answer"], "declined");
  ui.pump();
  EXPECT_FALSE(ui.has("CARE"));
}

TEST_F(CareCards, TheProgrammePreviewLeavesOutTheLinesSwitchedOffAndRecordsOnClose) {
  holdOffer(R"({"offerId": "b1", "evidenceLines": ["First", "Second", "Third"]})");
  backend.answer("POST /v1/care-bridge/b1/respond", {});
  UiDriver ui = rig.show(onCanvas(CareOfferCard{}));
  ui.tap("Help me frame a workload conversation");
  ASSERT_TRUE(ui.waitFor("What this would use"));
  const auto payloadLines = [&] { return ui.textsIn(byKey("care-programme-payload")).join('\n'); };
  EXPECT_TRUE(payloadLines().contains("\"First\",\n      \"Second\",\n      \"Third\""));
  ui.tap(byLabel("Second"));
  EXPECT_TRUE(payloadLines().contains("\"First\",\n      \"Third\""));
  EXPECT_TRUE(payloadLines().contains("\"sentAutomatically\": false"));
  ui.settle();
  ui.saveScreenshot("dashboard-care-programme-preview");
  ui.tap(byLabel("Second"));
  EXPECT_TRUE(payloadLines().contains("\"First\",\n      \"Second\",\n      \"Third\""));
  EXPECT_EQ(backend.count("POST /v1/care-bridge/b1/respond"), 0);
  ui.tap("Close");
  ASSERT_TRUE(waitUntil([&] { return backend.count("POST /v1/care-bridge/b1/respond") == 1; }));
  EXPECT_EQ(backend.last("POST /v1/care-bridge/b1/respond").json()["answer"], "accepted_conversation");
}

TEST_F(CareCards, DialogScreenshots) {
  holdOffer(kBridgeOffer);
  const auto open = [](std::vector<const char*> taps) {
    return [taps](UiDriver& ui) {
      for (const char* tap : taps) {
        ui.tap(tap);
        ui.settle();
      }
    };
  };
  rig.saveScreenshots("care-programme-preview", onCanvas(CareOfferCard{}),
                      {.widths = {900}, .prepare = open({"Help me frame a workload conversation"})});
  rig.saveScreenshots("care-before-you-ask", onCanvas(CareOfferCard{}),
                      {.widths = {900}, .prepare = open({"Talk to someone through my programme"})});
  rig.saveScreenshots("care-talking-to-someone", onCanvas(CareOfferCard{}),
                      {.widths = {900}, .prepare = open({"Talk to someone through my programme", "Continue"})});
}

TEST(ProgrammePayload, KeepsTheOrderOfTheLinesLeftIn) {
  EXPECT_EQ(
      Json(programmePayload({}, {})),
      R"({"wouldUse": {"evidenceLines": []}, "wouldNeverInclude": {"recipients": [], "sentAutomatically": false}})"_json);
  EXPECT_EQ(Json(programmePayload({.evidenceLines = {"a", "b", "c"}}, {1}))["wouldUse"]["evidenceLines"],
            R"(["a", "c"])"_json);
}

TEST_F(CareCards, ShowNothingForAnOfferTheyDoNotCarry) {
  const DateTime now = rig.clock.now();
  const auto offer = [](const char* json) { return CareBridgeOffer::fromJson(*Json::parse(json)); };
  UiDriver ui =
      rig.show(onCanvas(CareDisclosureCard{offer(R"({"offerId": "o", "kind": "bridge", "quotedLines": [{"text": "Late",
        "saidAt": "2025-03-05T09:00:00"}]})"),
                                           now}));
  EXPECT_TRUE(ui.texts().isEmpty());
  ui.show(onCanvas(CareDisclosureCard{offer(R"({"offerId": "o", "kind": "disclosure_check"})"), now}));
  EXPECT_THAT(ui.texts(), ElementsAre("CARE", startsWith("Is this the kind"), "Yes", "Not really"));
  ui.show(onCanvas(CareBridgeCard{offer(R"({"offerId": "o"})"), now}));
  EXPECT_TRUE(ui.texts().isEmpty());
}

TEST(AssistanceRequestCard, WithNoBackendSaysSoAboveTheCrisisLines) {
  ServicesRig rig;
  UiDriver ui = rig.show(onCanvas(AssistanceRequestCard{rig->account().care}));
  ui.settle();
  const QStringList texts = ui.texts();
  EXPECT_THAT(texts, testing::IsSupersetOf({startsWith("The request service can’t be reached right now.")}));
  const auto from = texts.indexOf("Crisis support, always available");
  ASSERT_GT(from, texts.indexOf(QRegularExpression("The request service.*")));
  EXPECT_THAT(texts.mid(from),
              ElementsAre("Crisis support, always available", "If you’re in immediate danger, call 000 now.",
                          "Lifeline", "13 11 14 · 24/7", "Beyond Blue", "1300 22 4636 · 24/7",
                          "Suicide Call Back Service", "1300 659 467 · 24/7", startsWith("These lines")));
  rig.saveScreenshots("dashboard-care-request-unreachable", onCanvas(AssistanceRequestCard{rig->account().care}),
                      {.prepare = [](UiDriver& driver) { driver.settle(); }});
}

TEST(AssistanceRequestCard, AsksWaitsAndWithdrawsThroughThePractice) {
  ServicesRig rig;
  FakeBackend& backend = rig.connectBackend();
  backend.answer("GET /v1/care/assistance/pathway",
                 R"({"available": true, "handlingLabName": "Harbour Practice"})"_json);
  backend.answerOnce("GET /v1/care/assistance", R"([{"id": "r/1", "status": "open"}])"_json);
  backend.answer("GET /v1/care/assistance", "[]"_json);
  backend.answer("POST /v1/care/assistance/r%2F1/cancel", R"({"id": "r/1", "status": "cancelled"})"_json);
  UiDriver ui = rig.show(onCanvas(AssistanceRequestCard{rig->account().care}));
  ASSERT_TRUE(ui.waitFor("Withdraw the request"));
  EXPECT_TRUE(ui.has(byTextPart("Your request is with Harbour Practice.")));
  ui.saveScreenshot("dashboard-care-request-pending");

  ui.tap("Withdraw the request");
  ASSERT_TRUE(ui.waitFor("Request assistance"));
  EXPECT_EQ(backend.count("POST /v1/care/assistance/r%2F1/cancel"), 1);
  backend.answerOnce("POST /v1/care/assistance", {}, 503);
  ui.tap("Request assistance");
  ASSERT_TRUE(ui.waitFor("The request didn’t go through. Try again in a moment."));
  EXPECT_TRUE(ui.has("Crisis support, always available"));
  ui.saveScreenshot("dashboard-care-request-failed");

  backend.answer("GET /v1/care/assistance/pathway", R"({"available": false})"_json);
  ui.show(onCanvas(AssistanceRequestCard{rig->account().care}) | key("again"));
  ASSERT_TRUE(ui.waitFor(byTextPart("hasn’t named a practice yet")));
}

TEST(WhatsNewCard, ShowsTheRunningVersionOnceUntilDone) {
  ServicesRig rig;
  SettingsState& settings = rig->settings();
  settings.checkReleaseNote(ReleaseNote{"0.9.0", {"Older"}});
  const ReleaseNote note{"1.0.0",
                         {"The Dashboard reads the record over five ranges.",
                          "Care cards answer at once, and the crisis lines show without a backend."}};
  settings.checkReleaseNote(note);
  ASSERT_EQ(settings.pendingReleaseNote(), note);
  const auto card = [&settings] {
    return when(settings.pendingReleaseNote(), [&](const ReleaseNote& release) {
      return WhatsNewCard{release, [&settings] { settings.dismissReleaseNote(); }};
    });
  };
  UiDriver ui = rig.show(onCanvas(card()));
  EXPECT_THAT(ui.texts(),
              ElementsAre("WHAT’S NEW · 1.0.0", "Tavi updated to 1.0.0.", note.items[0], note.items[1], "Done"));
  rig.saveScreenshots("dashboard-whats-new", onCanvas(card()));
  ui.tap("Done");
  EXPECT_EQ(rig.store.settings().valueOf("last_seen_release_version"), Json("1.0.0"));
  ui.show(onCanvas(card()));
  EXPECT_TRUE(ui.texts().isEmpty());
  settings.checkReleaseNote(note);
  EXPECT_EQ(settings.pendingReleaseNote(), std::nullopt);

  ui.show(onCanvas(WhatsNewCard{{"1.0.1", {}}, {}}));
  EXPECT_THAT(ui.texts(), ElementsAre("WHAT’S NEW · 1.0.1", "Tavi updated to 1.0.1.", "Done"));
}

TEST(UpdateOfferCard, LinksToTheNewerVersion) {
  ServicesRig rig;
  const AvailableUpdate update{"0.2.0", "https://example.test/releases/0.2.0"};
  int opened = 0;
  UiDriver ui = rig.show(onCanvas(UpdateOfferCard{update, [&] { ++opened; }}));
  ui.tap("What’s in it");
  EXPECT_EQ(opened, 1);
  rig.saveScreenshots("dashboard-update-offer", onCanvas(UpdateOfferCard{update, [] {}}));
  ui.show(onCanvas(UpdateOfferCard{update, {}}));
  EXPECT_THAT(ui.texts(), ElementsAre("Tavi 0.2.0 is out", startsWith("Your package manager installs it")));
}

TEST(DaySoFarCheck, SubmitsOnlyWithBothAnswers) {
  ServicesRig rig;
  std::optional<std::pair<int, int>> submitted;
  int dismissed = 0;
  const DaySoFarCheck check{[&](int confidence, int clarity) -> Result<> {
                              submitted = {confidence, clarity};
                              return {};
                            },
                            [&] {
                              ++dismissed;
                              return Result<>();
                            }};
  UiDriver ui = rig.show(onCanvas(check));
  EXPECT_FALSE(ui.isEnabled("Submit"));
  ui.tap(Finder("2").at(0));
  EXPECT_FALSE(ui.isEnabled("Submit"));
  ui.tap(Finder("5").at(1));
  ui.tap(Finder("4").at(0));
  ui.saveScreenshot("dashboard-day-so-far");
  ui.tap("Submit");
  EXPECT_EQ(submitted, std::pair(4, 5));
  ui.tap("Not now");
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(ui.has(byTextPart("not saved")));
  rig.saveScreenshots("dashboard-day-so-far", onCanvas(check));
}

TEST(DaySoFarCheck, AnAnswerThatCouldNotBeSavedSaysSoAndStaysToBeSubmittedAgain) {
  ServicesRig rig;
  bool full = true;
  const DaySoFarCheck check{[&](int, int) -> Result<> {
                              if (full) return Error{"The journal could not be written."};
                              return {};
                            },
                            [&]() -> Result<> {
                              if (full) return Error{"The journal could not be written."};
                              return {};
                            }};
  UiDriver ui = rig.show(onCanvas(check));
  ui.tap(Finder("2").at(0));
  ui.tap(Finder("5").at(1));
  ui.tap("Submit");
  EXPECT_TRUE(ui.has("Your answer was not saved: The journal could not be written. Try again."));
  EXPECT_TRUE(ui.isEnabled("Submit"));  // Both answers are still there.
  rig.saveScreenshots("dashboard-day-so-far-not-saved", onCanvas(check), {.prepare = [](UiDriver& ui) {
                        ui.tap(Finder("2").at(0));
                        ui.tap(Finder("5").at(1));
                        ui.tap("Submit");
                      }});
  // A skip that could not be kept says so in the same place; the card stays to be answered or skipped again.
  ui.tap("Not now");
  EXPECT_TRUE(ui.has("Your choice was not saved: The journal could not be written. Try again."));
  rig.saveScreenshots("dashboard-day-so-far-skip-not-saved", onCanvas(check),
                      {.prepare = [](UiDriver& ui) { ui.tap("Not now"); }});
  full = false;
  ui.tap("Submit");
  EXPECT_FALSE(ui.has(byTextPart("not saved")));
}

TEST(DayAppraisalWalk, AsksEachDayOnceAndCountsWhatChanged) {
  ServicesRig rig;
  rig.storeCheckIns(
      std::vector<CheckIn>{checkInAt("2025-03-03T18:00"_at).retrospective(),
                           checkInAt("2025-03-04T18:00"_at).retrospective().appraised(StressPerception::threat)});
  UiDriver ui = rig.show(Text{"anchor"});
  TaskScope scope;
  const std::vector<Date> days{Date(2025, 3, 3), Date(2025, 3, 4), Date(2025, 3, 2)};
  const Future<int> walked = scope.share(showDayAppraisalWalk(ui.contextOf("anchor"), rig.controller(), days));
  ui.settle();
  EXPECT_TRUE(ui.has("Day 1 of 3"));
  EXPECT_TRUE(ui.has("3 March 2025"));
  ui.saveScreenshot("dashboard-day-appraisal");
  ui.tap("Challenge");
  ui.tap("Threat");
  EXPECT_TRUE(ui.has("Day 3 of 3"));
  ui.tap("Skip this one");
  ui.settle();
  EXPECT_EQ(waitFor(walked), 1);
  EXPECT_EQ(rig->checkIns().earliestFirst()[0].stressPerception, StressPerception::challenge);
  EXPECT_EQ(waitFor(scope.share(showDayAppraisalWalk(ui.contextOf("anchor"), rig.controller(), {}))), 0);
}

TEST(DashboardPrompts, SayHowManyCheckInsTheCollapsedPanelsWaitFor) {
  ServicesRig rig;
  UiDriver ui = rig.show(onCanvas(AmbientPanelsNotice{DashboardRange::week, 1, [] {}}));
  EXPECT_TRUE(ui.has("State cards, zones and mood field · 1 check-in in these 7 days. They fill in as you check in."));
  ui.show(onCanvas(AmbientPanelsNotice{DashboardRange::today, 0, [] {}}));
  EXPECT_TRUE(ui.has("State cards, zones and mood field · 0 check-ins in today. They fill in as you check in."));
}

TEST(WeekNoticeCard, ListsAtMostTwoNoticesAfterTheWeekAndItsReview) {
  ServicesRig rig;
  std::vector<Notice> opened;
  const std::vector<Notice> items{
      {"n1", "2025-03-05T09:00"_at, NoticeKind::pattern, "Switching keeps turning up",
       "Context switching was in four of your last six check-ins."},
      {"n2", "2025-03-04T18:00"_at, NoticeKind::experiment, "One agent at a time before noon",
       "On the days you ran three or more sessions at once, your afternoon check-ins came in a point lower."},
      {"n3", "2025-03-03T18:00"_at, NoticeKind::prompt, "Not shown", "A third is never passed on."},
  };
  int reviews = 0;
  const WeekNoticeCard card{items, [&](const Notice& notice) { opened.push_back(notice); },
                            WeekSynthesisEntry{.headline = "Your best blocks came before eleven"},
                            WeekReviewEntry{"24 Feb – 2 Mar", true, [&] { ++reviews; }}};
  UiDriver ui = rig.show(onCanvas(card));
  EXPECT_FALSE(ui.has("Not shown"));
  EXPECT_TRUE(ui.has("“Your best blocks came before eleven”"));
  EXPECT_TRUE(ui.has("Last week, in four parts · 24 Feb – 2 Mar"));
  ui.tap("Switching keeps turning up");
  ui.tap("Read it");
  EXPECT_THAT(opened, ElementsAre(items[0]));
  EXPECT_EQ(reviews, 1);
  rig.saveScreenshots("dashboard-week-notice", onCanvas(card));
  ui.show(onCanvas(WeekNoticeCard{}));
  EXPECT_TRUE(ui.texts().isEmpty());
}

TEST(HeardFromQuestionCard, AnswersWithTheChosenSource) {
  ServicesRig rig;
  std::optional<AttributionSource> answered;
  const HeardFromQuestionCard card{[&](AttributionSource source) { answered = source; }, [] {}};
  UiDriver ui = rig.show(onCanvas(card));
  ui.tap("ChatGPT / Claude / Perplexity");
  EXPECT_EQ(answered, AttributionSource::aiAssistant);
  rig.saveScreenshots("dashboard-heard-from", onCanvas(card));
}

TEST(ShareSheet, CopiesAndSavesTheWholePicture) {
  ServicesRig rig;
  UiDriver ui = rig.show(Text{"anchor"});
  TaskScope scope;
  const QString sentence = "Your longest unbroken blocks come on the days you start before nine.";
  scope.start(showSharePatternSheet(ui.contextOf("anchor"), sentence, "work_pattern", "full_dialog"));
  ui.settle();
  EXPECT_FALSE(ui.has("Copy link"));
  ui.saveScreenshot("dashboard-share-sheet");

  ui.tap("Copy image");
  ASSERT_TRUE(ui.waitFor("The image is on the clipboard."));
  ASSERT_EQ(rig.sharing.copiedImages.size(), 1u);
  const QImage copied = QImage::fromData(rig.sharing.copiedImages[0], "PNG");
  EXPECT_EQ(copied.size(), QSize(1200, 630));

  ui.tap("Save image…");
  ui.settle();
  EXPECT_TRUE(rig.sharing.saved.empty());
  rig.sharing.saveTo = "/pictures/tavi-pattern.png";
  ui.tap("Save image…");
  ASSERT_TRUE(ui.waitFor("Saved as tavi-pattern.png."));
  EXPECT_EQ(rig.sharing.saved.at(0).png, rig.sharing.copiedImages[0]);
  ui.tap("Close");
  ui.settle();
  EXPECT_FALSE(ui.has("Copy image"));

  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    const UiDriver picture(PatternShareImage{sentence, "tavi.example"} | Themed{buildAppTheme(brightness)},
                           {.size = {kShareImageWidth, kShareImageHeight}});
    picture.saveScreenshot(brightness == Brightness::light ? "dashboard-share-image-light"
                                                           : "dashboard-share-image-dark");
  }
  EXPECT_EQ(shareLink("tavi.example", "appshare"), "https://tavi.example/?s=appshare");
  EXPECT_EQ(shareLink("", "appshare"), std::nullopt);
}

}  // namespace
}  // namespace tavi
