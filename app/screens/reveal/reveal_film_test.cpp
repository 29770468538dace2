#include "app/screens/reveal/reveal_film.h"

#include "app/import/projects/work_contexts.h"
#include "app/import/testing/history_builder.h"
#include "app/metrics/records/project_constellation.h"
#include "app/model/week_word.h"
#include "app/screens/common/testing/screen_rig.h"
#include "app/state/aims_state.h"
#include "app/state/notice_state.h"
#include "base/testing/testing.h"
#include "base/wording.h"

namespace tavi {
namespace {

// A page with a button that opens the film, as the Timeline's banner does.
struct Door {
  TelemetryRevealEntry entry = TelemetryRevealEntry::timeline;

  static StatePtr createState();
};

class DoorState final : public State<Door> {
  Widget build(Context&) override {
    return TextButton{.label = "Open the film", .onPressed = [this] {
                        tasks().start(openRevealFilm(context(), TaviControllerScope::read(context()), widget().entry));
                      }};
  }
};

StatePtr Door::createState() { return std::make_unique<DoorState>(); }

class RevealFilmTest : public testing::Test {
 protected:
  void SetUp() override { rig.useHistory(syntheticYear(rig.clock.today(), 600, 40)); }

  std::vector<Json> moments() {
    std::vector<Json> found;
    for (const Json& event : backend->usageEvents()) {
      if (event["event"] == "reveal_moment") found.push_back(event["properties"]);
    }
    return found;
  }

  std::vector<Json> momentsOnceThereAre(std::size_t count) {
    EXPECT_TRUE(waitUntil(
        [&] {
          rig.clock.advance(1min);
          return moments().size() >= count;
        },
        10s));
    return moments();
  }

  // Moves on, skipping any asked days, until `key` shows.
  static bool walkTo(UiDriver& ui, const char* key) {
    for (int i = 0; i < 60 && ui.has(byKey("reveal-film")); ++i) {
      if (ui.has(byKey(key))) return true;
      if (ui.has(byKey("beat-ask-skip"))) {
        ui.tap(byKey("beat-ask-skip"));
      } else {
        ui.press(Qt::Key_Right, Qt::ControlModifier);
      }
      ui.settle();
    }
    return ui.has(byKey(key));
  }

  ScreenRig rig;
  FakeBackend* backend = nullptr;
};

TEST_F(RevealFilmTest, OpensOverTheWindowAndCountsAsSeen) {
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.settle();
  EXPECT_TRUE(ui.has(byKey("film-title")));
  EXPECT_TRUE(rig->settings().isOn(AppFlag::importRevealSeen));
  EXPECT_TRUE(rig->settings().fmiReachedAt().has_value());
  EXPECT_FALSE(ui.has(byKey("reveal-title")));  // No chrome at the intro.

  ui.press(Qt::Key_Right);
  EXPECT_TRUE(ui.has(byKey("film-title")));
  ui.press(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_TRUE(ui.has(byKey("reveal-fact-0")));
  EXPECT_TRUE(ui.has(byTextPart("YOUR RECORD · 2 OF ")));
  ui.press(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_TRUE(ui.has(byKey("film-title")));
  ui.press(Qt::Key_Left, Qt::ControlModifier);  // Nothing comes before the intro.
  EXPECT_TRUE(ui.has(byKey("film-title")));

  ui.press(Qt::Key_Escape);
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("reveal-film")));
}

TEST_F(RevealFilmTest, PlaysOnByItselfUnlessAnimationsAreOff) {
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.pump(300ms);
  ui.pump(18s);
  ui.pump(100ms);
  EXPECT_TRUE(ui.has(byKey("reveal-fact-0")));
}

TEST_F(RevealFilmTest, EachMomentIsReportedOnceWhenItEnds) {
  ASSERT_TRUE(rig.store.settings().setValue("consent_analytics", true));
  backend = &rig.connectBackend();
  rig.useHistory(syntheticYear(rig.clock.today(), 600, 40));
  UiDriver ui = rig.show(Door{TelemetryRevealEntry::onboardingHinge});
  ui.tap("Open the film");
  ui.settle();
  rig.clock.advance(2s);
  ui.press(Qt::Key_Right, Qt::ControlModifier);
  ui.press(Qt::Key_Left, Qt::ControlModifier);
  ui.tap("Skip");
  ui.settle();
  const std::vector<Json> sent = momentsOnceThereAre(3);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["moment"], "film");
  EXPECT_EQ(sent[0]["moment_index"], 0);
  EXPECT_EQ(sent[0]["left_by"], "advanced");
  EXPECT_EQ(sent[0]["entry"], "onboarding_hinge");
  EXPECT_GE(sent[0]["dwell_ms"].as<std::int64_t>().value_or(0), 2000);
  EXPECT_EQ(sent[1]["moment_index"], 1);
  EXPECT_EQ(sent[1]["left_by"], "stepped_back");
  EXPECT_EQ(sent[2]["left_by"], "skipped");
  const QString id = sent[0]["reveal_id"].toText();
  EXPECT_EQ(id.size(), 16);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(id).hasMatch());
  for (const Json& moment : sent) EXPECT_EQ(moment["reveal_id"], Json(id));
}

TEST_F(RevealFilmTest, AHistoryTooThinOpensNothing) {
  rig.useHistory(std::make_shared<ImportedHistory>());
  EXPECT_EQ(revealFilmVerdict(rig.controller()), RevealDoorVerdict::declare);
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("reveal-film")));
  EXPECT_FALSE(rig->settings().isOn(AppFlag::importRevealSeen));
}

TEST_F(RevealFilmTest, TheNamesToggleIsStoredAndRedrawsTheSky) {
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.settle();
  while (!ui.has(byKey("reveal-sky"))) ui.press(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_TRUE(ui.has("readable on this screen"));
  ui.tap(byKey("reveal-project-names"));
  EXPECT_TRUE(ui.has("blurred"));
  EXPECT_FALSE(rig->settings().showProjectNames());
  ui.tap(byKey("reveal-project-names"));
  EXPECT_TRUE(rig->settings().showProjectNames());
}

TEST_F(RevealFilmTest, ANewRecordIsToldAgainFromTheSameScene) {
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.settle();
  while (!ui.has(byKey("reveal-sky"))) ui.press(Qt::Key_Right, Qt::ControlModifier);
  rig.useHistory(syntheticYear(rig.clock.today(), 900, 120));
  ui.settle();
  EXPECT_TRUE(ui.has(byKey("reveal-sky")));
  EXPECT_TRUE(ui.has(byTextPart("900 stars")));
}

// The sky offers its first project without a name to the sheet that names projects elsewhere; a name given there is
// kept in the dictionary on this Mac, and the sky, built again, draws it.
TEST_F(RevealFilmTest, TheSkyNamesItsFirstProjectWithoutAName) {
  const WorkContextDirectory& contexts = rig->history().workContexts();
  const ProjectDirectory nameless{.digestFor = [&](const QString& label) { return contexts.digestFor(label); },
                                  .nameFor = [](const QString&) { return std::optional<QString>(""); }};
  const ImportedHistory& history = rig->history().importedHistory();
  const ProjectConstellation projects = buildProjectConstellation(history.sessions(), nameless);
  ASSERT_GT(projects.unnamedStarCount(), 1);
  for (const auto& [brightness, look] : {std::pair{Brightness::dark, "dark"}, {Brightness::light, "light"}}) {
    UiDriver ui = rig.show(
        ImportRevealFilm{.facts = std::make_shared<const RevealFacts>(*RevealFacts::build(history, projects, true)),
                         .onClose = [] {}},
        {1100, 800}, brightness);
    ui.settle();
    ASSERT_TRUE(walkTo(ui, "reveal-sky"));
    EXPECT_TRUE(ui.has(byTextPart(fmt(", {} without a name", projects.unnamedStarCount()))));
    ui.saveScreenshot(fmt("reveal-film-sky-naming-{}", look));

    ui.tap("Name this project…");
    ui.settle();
    EXPECT_TRUE(ui.has(byTextPart(fmt("{} sessions", projects.stars.front().sessions))));
    ui.saveScreenshot(fmt("reveal-film-sky-naming-sheet-{}", look));
    ui.tap("Leave it unnamed");
    ui.settle();
    EXPECT_TRUE(ui.has(byTextPart(fmt(", {} without a name", projects.unnamedStarCount()))));

    ui.tap("Name this project…");
    ui.settle();
    ui.type("Atlas");
    ui.tap("Save the name");
    ui.settle();
    EXPECT_EQ(contexts.nameFor(projects.stars.front().key), "Atlas");
    EXPECT_TRUE(ui.has(byKey("reveal-sky")));
    EXPECT_FALSE(ui.has(byTextPart("without a name")));
    EXPECT_FALSE(ui.has("Name this project…"));
  }
}

TEST_F(RevealFilmTest, EndsOnWhatStayedOnThisMac) {
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.settle();
  ASSERT_TRUE(walkTo(ui, "reveal-receipt"));
  EXPECT_TRUE(ui.has("Nothing from this import has left this Mac."));
  const ImportedHistory& history = rig->history().importedHistory();
  EXPECT_TRUE(ui.has(
      byTextPart(fmt(". {} days, {} prompts.", history.activeDayCount(), groupThousands(history.totalPrompts())))));
  EXPECT_TRUE(ui.has(byTextPart("Nothing. Two things can send data later")));
  // This copy has no usage service, so the app says it sends nothing about itself either.
  EXPECT_TRUE(ui.has(byTextPart("The app sends no usage events about itself: no usage service is set up")));
  EXPECT_FALSE(ui.has(byTextPart("The app sends usage events")));
  ui.tap(byKey("reveal-continue"));
  ui.settle();
  EXPECT_FALSE(ui.has(byKey("reveal-receipt")));
}

TEST_F(RevealFilmTest, APickHoldsTheChangeAndNotNowTakesBackOnlyWhatThePickStored) {
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.settle();
  ASSERT_TRUE(walkTo(ui, "reveal-closing"));
  EXPECT_TRUE(ui.has("ONE THING TO CHANGE"));
  ASSERT_TRUE(ui.has("Pick one thing to change this month."));
  ASSERT_FALSE(rig->notices().storedWeeklyNoticeArmed().has_value());

  const QString first =
      ui.has(byKey("reveal-change-stopEarlier")) ? "reveal-change-stopEarlier" : "reveal-change-startEarlier";
  ui.tap(byKey(first));
  ui.settle();
  const std::optional<CommittedAim> aim = rig->aims().committedAim();
  ASSERT_TRUE(aim.has_value());
  const Date back = nextMondayAfter(rig.clock.today());
  EXPECT_EQ(aim->returnDate->localDate(), back);
  EXPECT_TRUE(ui.has(byKey("reveal-closing-pairing")));
  ui.saveScreenshot("reveal-film-change-chosen");
  EXPECT_TRUE(
      ui.has(fmt("Tavi comes back to this on {} {} {}.", weekdayName(back), back.day(), monthName(back.month()))));
  // Nothing was stored for the weekly notice, so the pick stored what the line implies.
  EXPECT_EQ(rig->notices().storedWeeklyNoticeArmed(), rig->notices().weeklyNoticeArmed());

  // Another option does nothing while one is held.
  for (const char* other :
       {"reveal-change-startEarlier", "reveal-change-fewerProjects", "reveal-change-longerStretches"}) {
    if (other == first || !ui.has(byKey(other))) continue;
    ui.tap(byKey(other));
    ui.settle();
    EXPECT_EQ(rig->aims().committedAim()->kind, aim->kind);
  }

  ui.tap(byKey("reveal-closing-exit"));
  ui.settle();
  EXPECT_FALSE(rig->aims().committedAim().has_value());
  EXPECT_FALSE(rig->notices().storedWeeklyNoticeArmed().has_value());  // Unset again, as before the pick.
  EXPECT_FALSE(ui.has(byKey("reveal-film")));
}

TEST_F(RevealFilmTest, ChoicesStoredBeforeTheFilmOutlastAPickAndNotNow) {
  ASSERT_TRUE(rig->notices().setWeeklyNoticeArmed(true));
  ASSERT_TRUE(rig->aims().commitAim(CommittedChangeKind::longerStretches, rig.clock.today().plusDays(3)));
  rig.clock.advance(1h);
  const std::optional<CommittedAim> held = rig->aims().committedAim();
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.settle();
  ASSERT_TRUE(walkTo(ui, "reveal-closing"));
  ASSERT_TRUE(ui.has(byKey("reveal-change-startEarlier")) || ui.has(byKey("reveal-change-stopEarlier")) ||
              ui.has(byKey("reveal-change-fewerProjects")) || ui.has(byKey("reveal-change-longerStretches")));
  for (const char* option : {"reveal-change-startEarlier", "reveal-change-stopEarlier", "reveal-change-fewerProjects",
                             "reveal-change-longerStretches"}) {
    if (!ui.has(byKey(option))) continue;
    ui.tap(byKey(option));
    break;
  }
  ui.settle();
  EXPECT_TRUE(ui.has(byKey("reveal-closing-pairing")));
  EXPECT_EQ(rig->notices().storedWeeklyNoticeArmed(), true);
  EXPECT_NE(rig->aims().committedAim(), held);
  ui.tap(byKey("reveal-closing-exit"));
  ui.settle();
  EXPECT_EQ(rig->notices().storedWeeklyNoticeArmed(), true);
  EXPECT_EQ(rig->aims().committedAim(), held);  // Held again as it was, with its own return date.
}

// Days on many projects re-prompted inside a minute, the calm days on one never did: the film shows the crossing, its
// text in the column left of the crossing runways.
TEST_F(RevealFilmTest, TheCrossingKeepsItsTextClearOfItsPicture) {
  std::vector<HistoricalSession> sessions;
  for (int k = 0; k < 40; ++k) {
    const Date day = rig.clock.today().plusDays(k - 40);
    const bool scattered = k % 2 == 0;
    for (int p = 0; p < (scattered ? 4 : 1); ++p) {
      HistoricalSession session =
          sessionOf({.start = day.at(9 + 2 * p),
                     .prompts = scattered ? 6 : 12,
                     .project = QStringList{"ledger-api", "storefront", "infra", "docs-site"}[p]});
      session.repromptsWithin60s = scattered ? 5 : 0;
      sessions.push_back(session);
    }
  }
  rig.useHistory(historyOf(sessions));
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    UiDriver ui = rig.show(Door{}, {1440, 900}, brightness);
    ui.tap("Open the film");
    ui.settle();
    ASSERT_TRUE(walkTo(ui, "reveal-crossing"));
    const QRectF headline = ui.rectOf(byTextPart("re-prompted inside a minute"));
    EXPECT_LE(headline.right(), 56 + 680 + 1);
    EXPECT_LE(ui.rectOf(byTextPart("A PAIRING, NOT A CAUSE")).left(), 57);
    ui.saveScreenshot(fmt("reveal-film-crossing-{}", brightness == Brightness::light ? "light" : "dark"));
  }
}

TEST_F(RevealFilmTest, Pages) {
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    UiDriver ui = rig.show(Door{}, {1280, 800}, brightness);
    ui.tap("Open the film");
    ui.settle();
    const QString theme = brightness == Brightness::light ? "light" : "dark";
    for (int page = 0; page < 60; ++page) {
      ui.settle();
      ui.saveScreenshot(fmt("reveal-film-{}-{}", theme, QString::number(page).rightJustified(2, u'0')));
      if (ui.has("ONE THING TO CHANGE")) break;
      if (ui.has(byKey("beat-ask-skip"))) {
        ui.tap(byKey("beat-ask-skip"));
      } else {
        ui.press(Qt::Key_Right, Qt::ControlModifier);
      }
    }
    EXPECT_TRUE(ui.has("ONE THING TO CHANGE"));
  }
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

TEST_F(RevealFilmTest, NamesTheBirdAfterTheSkyAndKeepsIt) {
  UiDriver ui = rig.show(Door{});
  ui.tap("Open the film");
  ui.settle();
  for (int i = 0; i < 40 && !ui.has(byKey("reveal-bird")); ++i) ui.press(Qt::Key_Right, Qt::ControlModifier);
  ASSERT_TRUE(ui.has(byKey("reveal-bird")));
  EXPECT_TRUE(ui.has("FROM THE STORE'S OWN TIMESTAMPS"));
  ui.tap("About then");
  EXPECT_TRUE(ui.has(byTextPart("Kept on this Mac. ")));
  EXPECT_TRUE(rig->aims().chronotypeLabel().has_value());
  ui.tap("Continue");
  EXPECT_FALSE(ui.has(byKey("reveal-bird")));
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

TEST_F(RevealFilmTest, AsksAFewDaysAndStoresEachAnswerOnce) {
  UiDriver ui = rig.show(Door{}, {1280, 1000});
  ui.tap("Open the film");
  ui.settle();
  for (int i = 0; i < 40 && !ui.has(byKey("reveal-asked-days")); ++i) ui.press(Qt::Key_Right, Qt::ControlModifier);
  ASSERT_TRUE(ui.has(byKey("reveal-asked-days")));
  const std::size_t checkInsBefore = rig->checkIns().earliestFirst().size();
  ASSERT_TRUE(rig->importWalk().importWalkAnswers().empty());

  // The keys do not move the film on while days are asked.
  ui.press(Qt::Key_Right, Qt::ControlModifier);
  ui.press(Qt::Key_Left, Qt::ControlModifier);
  ASSERT_TRUE(ui.has(byKey("reveal-asked-days")));
  const QStringList titles = ui.textsIn(byKey("reveal-title"));
  ASSERT_EQ(titles.size(), 1);
  const QString phrase = titles.front().section(" · ", 0, 0);
  const int n = titles.front().section(" OF ", 1).toInt();
  ASSERT_GE(n, 2) << titles.front().toStdString();
  EXPECT_EQ(titles.front(), fmt("{} · 1 OF {}", phrase, n));
  EXPECT_TRUE(ui.has(byKey("reveal-asked-day-strip")));
  EXPECT_TRUE(ui.has("Your answer is saved as a check-in on that day, marked as remembered later."));
  ui.saveScreenshot("reveal-film-asked-day");

  // A cell, and 700 ms later the answer: one check-in remembered later, one answer.
  const QRectF map = ui.rectOf(byKey("mood-map"));
  ui.tapAt(map.center() + QPointF(40, -40));
  ui.pump(800ms);
  ui.settle();
  std::vector<ImportWalkAnswer> answers = rig->importWalk().importWalkAnswers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].outcome, ImportWalkOutcome::recorded);
  ASSERT_EQ(rig->checkIns().earliestFirst().size(), checkInsBefore + 1);
  const auto onFirst = rig->checkIns().onDay(answers[0].day);
  ASSERT_EQ(onFirst.size(), 1u);
  EXPECT_EQ(onFirst.front().recordProvenance, CheckInRecordProvenance::retrospective);
  EXPECT_EQ(ui.textsIn(byKey("reveal-title")).front(), fmt("{} · 2 OF {}", phrase, n));

  // A cell tapped just before "I don't remember" stores no check-in and moves the film once.
  ui.tapAt(ui.rectOf(byKey("mood-map")).center());
  ui.pump(200ms);
  ui.tap("I don't remember");
  ui.pump(1s);
  ui.settle();
  answers = rig->importWalk().importWalkAnswers();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].outcome, ImportWalkOutcome::noMemory);
  EXPECT_FALSE(rig->checkIns().hasCheckInOnDay(answers[1].day));
  EXPECT_EQ(rig->checkIns().earliestFirst().size(), checkInsBefore + 1);

  for (int left = n - 2; left > 0; --left) {
    ASSERT_TRUE(ui.has(byKey("reveal-asked-days")));
    ui.tap("Skip this one");
    ui.settle();
  }
  // After the last day the film moves on by itself; stepping back shows the closing words.
  EXPECT_FALSE(ui.has(byKey("reveal-asked-days")));
  EXPECT_EQ(rig->importWalk().importWalkAnswers().size(), std::size_t(n));
  ui.press(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_TRUE(ui.has("You told us about " + phrase.toLower() + "."));
  EXPECT_EQ(ui.textsIn(byKey("reveal-title")).front(), fmt("{} · {} OF {}", phrase, n, n));

  // The answers outlast the program, and no day answered is asked again.
  std::set<Date> answered = rig->importWalk().walkAnswerDays();
  ui.press(Qt::Key_Escape);
  ui.settle();
  rig.restart();
  EXPECT_EQ(rig->importWalk().importWalkAnswers().size(), std::size_t(n));
  EXPECT_EQ(rig->checkIns().earliestFirst().size(), checkInsBefore + 1);
  UiDriver again = rig.show(Door{}, {1280, 1000});
  again.tap("Open the film");
  again.settle();
  for (int i = 0; i < 40 && !again.has(byKey("reveal-asked-days")) && !again.has(byKey("reveal-closing")); ++i)
    again.press(Qt::Key_Right, Qt::ControlModifier);
  for (const Date day : answered) EXPECT_FALSE(again.has(byTextPart(formatShortDate(day) + " · "))) << day.key();
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

TEST_F(RevealFilmTest, AFilmAfterOnboardingShowsTheStartingModelUnderTheDeclaration) {
  rig.onboard();
  for (const TelemetryRevealEntry entry : {TelemetryRevealEntry::onboardingHinge, TelemetryRevealEntry::timeline}) {
    ASSERT_TRUE(rig->aims().commitAim(std::nullopt, rig.clock.today()));
    UiDriver ui = rig.show(Door{entry}, {1280, 1000});
    ui.tap("Open the film");
    ui.settle();
    ASSERT_TRUE(walkTo(ui, "reveal-closing"));
    for (const char* option : {"reveal-change-startEarlier", "reveal-change-stopEarlier", "reveal-change-fewerProjects",
                               "reveal-change-longerStretches"}) {
      if (!ui.has(byKey(option))) continue;
      ui.tap(byKey(option));
      break;
    }
    ui.settle();
    ASSERT_TRUE(ui.has(byKey("reveal-closing-pairing")));
    EXPECT_EQ(ui.has(byKey("reveal-starting-model")), entry == TelemetryRevealEntry::onboardingHinge);
    EXPECT_EQ(ui.has("STARTING MODEL · FROM YOUR RECORD"), entry == TelemetryRevealEntry::onboardingHinge);
    ui.press(Qt::Key_Escape);
    ui.settle();
  }
}

TEST_F(RevealFilmTest, ANewRecordKeepsTheUserOnTheBandAndTheKeptBird) {
  UiDriver ui = rig.show(Door{}, {1280, 1000});
  ui.tap("Open the film");
  ui.settle();
  for (int i = 0; i < 40 && !ui.has(byKey("reveal-bird")); ++i) ui.press(Qt::Key_Right, Qt::ControlModifier);
  ASSERT_TRUE(ui.has(byKey("reveal-bird")));
  ui.tap("About then");
  const auto shownBird = [&] {
    for (const char* bird : {"lark", "hummingbird", "owl", "nightjar"}) {
      if (ui.has(byKey(fmt("reveal-bird-{}", bird)))) return QString(bird);
    }
    return QString();
  };
  const QString kept = shownBird();
  ASSERT_FALSE(kept.isEmpty());
  ui.tap("Continue");
  ASSERT_TRUE(walkTo(ui, "reveal-band"));
  EXPECT_TRUE(ui.has(byKey("days-so-far")));

  // A record that changed: the user stays where they were.
  rig.useHistory(syntheticYear(rig.clock.today(), 900, 120));
  ui.settle();
  EXPECT_TRUE(ui.has(byKey("reveal-band")));
  // The bird they kept is the one the scene still shows.
  ui.press(Qt::Key_Left, Qt::ControlModifier);
  ui.settle();
  for (int i = 0; i < 10 && !ui.has(byKey("reveal-bird")); ++i) {
    ui.press(Qt::Key_Left, Qt::ControlModifier);
    ui.settle();
  }
  ASSERT_TRUE(ui.has(byKey("reveal-bird")));
  EXPECT_EQ(shownBird(), kept);

  // A notification that leaves the record as it was changes nothing.
  ui.press(Qt::Key_Right, Qt::ControlModifier);
  ui.settle();
  const QStringList before = ui.texts();
  rig->history().notifyListeners();
  ui.settle();
  EXPECT_EQ(ui.texts(), before);
}

}  // namespace
}  // namespace tavi

namespace tavi {
namespace {

// The pixels lighter than the film's ground and its unlit days.
int litPixels(const QImage& image) {
  int lit = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) lit += qGray(image.pixel(x, y)) > 128;
  }
  return lit;
}

TEST_F(RevealFilmTest, WithAnimationsOffTheIntroWaitsForTheUser) {
  UiDriver ui(TaviControllerScope{rig.controller(), inAppFrame(Door{}) | provide(Motion{.reduced = true})},
              {.size = {1280, 800}, .clock = &rig.clock});
  ui.tap("Open the film");
  ui.pump(300ms);
  // It stands at its end at once: more of it is lit than of a played intro nearly done.
  {
    UiDriver played(TaviControllerScope{rig.controller(), inAppFrame(Door{})},
                    {.size = {1280, 800}, .clock = &rig.clock});
    played.tap("Open the film");
    played.pump(15s);
    EXPECT_GT(litPixels(ui.image()), litPixels(played.image()));
  }
  ui.pump(18s);
  ui.pump(5s);
  EXPECT_TRUE(ui.has(byKey("film-title")));
  EXPECT_FALSE(ui.has(byKey("reveal-fact-0")));
  ui.tap(byKey("film-title"));
  EXPECT_TRUE(ui.has(byKey("reveal-fact-0")));
}

}  // namespace
}  // namespace tavi
