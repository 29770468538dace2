#include <QCoreApplication>
#include <QImage>

#include "app/account/account_services.h"
#include "app/design/scenes/reveal/still_scenes.h"
#include "app/design/widgets/share_caption.h"
#include "app/import/testing/history_builder.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/reveal/reveal_film.h"
#include "app/screens/reveal/reveal_share_sheet.h"
#include "app/state/aims_state.h"
#include "app/state/history_state.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "tests/fakes/fake_backend.h"
#include "ui/window/offscreen.h"

namespace tavi {
namespace {

struct Door {
  static StatePtr createState();
};

class DoorState final : public State<Door> {
  Widget build(Context&) override {
    return TextButton{.label = "Open the film", .onPressed = [this] {
                        tasks().start(openRevealFilm(context(), TaviControllerScope::read(context()),
                                                     TelemetryRevealEntry::timeline));
                      }};
  }
};

StatePtr Door::createState() { return std::make_unique<DoorState>(); }

// The same year under other project names.
std::shared_ptr<const ImportedHistory> renamed(const ImportedHistory& history) {
  std::vector<HistoricalSession> sessions(history.sessions().begin(), history.sessions().end());
  for (HistoricalSession& session : sessions) {
    if (session.projectLabel) session.projectLabel = "q-" + *session.projectLabel + "-with-a-longer-name";
  }
  return historyOf(sessions);
}

class RevealShareTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.store.settings().setValue("consent_analytics", true));
    backend = &rig.connectBackend();
    rig.useHistory(syntheticYear(rig.clock.today(), 600, 40));
  }

  // The film, open at the intro, with its share sheet.
  UiDriver film(Brightness brightness = Brightness::dark) { return rig.show(Door{}, {1280, 800}, brightness); }

  static void openSheet(UiDriver& ui) {
    ui.tap("Open the film");
    ui.settle();
    ui.tap(byKey("reveal-share"));
    ui.settle();
  }

  static QStringList offeredIds(const UiDriver& ui) {
    QStringList ids;
    for (int i = 0; i < 40; ++i) ids << fmt("fact-{}", i);
    ids << "film" << "sky" << "bird" << "crossing";
    QStringList shown;
    for (const QString& id : ids) {
      if (ui.has(byKey("reveal-share-thumb-" + id))) shown << id;
    }
    return shown;
  }

  std::vector<platform::SharedFile> shareAll(UiDriver& ui) {
    if (!ui.has(byKey("reveal-share-all"))) return {};
    ui.tap(byKey("reveal-share-all"));
    const int calls = rig.sharing.shareCalls;
    ui.tap(byKey("reveal-share-button"));
    EXPECT_TRUE(waitUntil([&] {
      ui.pump(10ms);
      return rig.sharing.shareCalls > calls;
    }));
    ui.settle();
    return rig.sharing.shared;
  }

  // Once the usage queue has been sent.
  bool sent(const QString& name) {
    return waitUntil(
        [&] {
          rig.clock.advance(1min);
          return !events(name).empty();
        },
        10s);
  }

  std::vector<Json> events(const QString& name) {
    std::vector<Json> found;
    for (const Json& event : backend->usageEvents()) {
      if (event["event"] == name) found.push_back(event["properties"]);
    }
    return found;
  }

  ServicesRig rig;
  FakeBackend* backend = nullptr;
};

TEST_F(RevealShareTest, SharingAllWithoutNamesSavesEveryCardWholeAndNoneNamesAProject) {
  rig.sharing.shareTo = "/home/me/Pictures";
  std::vector<QImage> first;
  {
    UiDriver ui = film();
    openSheet(ui);
    EXPECT_TRUE(ui.has("1 card · PNG, 1600×1000"));  // Opened at the intro: the film's own card.
    EXPECT_TRUE(ui.isChecked(byKey("reveal-share-thumb-film")));
    EXPECT_FALSE(ui.isChecked(byKey("reveal-share-thumb-sky")));
    EXPECT_TRUE(ui.has("left off"));
    const int offered = int(offeredIds(ui).size());
    const std::vector<platform::SharedFile> files = shareAll(ui);
    ASSERT_EQ(int(files.size()), offered);
    EXPECT_EQ(files.front().name, "tavi-reveal-film.png");
    QStringList names;
    for (const platform::SharedFile& file : files) {
      names << file.name;
      EXPECT_EQ(file.mimeType, "image/png");
      EXPECT_LE(file.bytes.size(), 2 << 20) << file.name;
      const QImage image = QImage::fromData(file.bytes, "PNG");
      EXPECT_EQ(image.size(), QSize(1600, 1000)) << file.name;
      first.push_back(image);
    }
    EXPECT_TRUE(names.contains("tavi-reveal-sky.png"));
    EXPECT_TRUE(names.filter(QRegularExpression("^tavi-reveal-fact-\\d+\\.png$")).size() >= 3);
    EXPECT_TRUE(ui.has(fmt("Saved {} cards in Pictures.", offered)));
    ui.press(Qt::Key_Escape);
    EXPECT_FALSE(ui.has(byKey("reveal-share-sheet")));
    EXPECT_TRUE(ui.has(byKey("film-title")));  // Escape closed only the sheet.
    ui.press(Qt::Key_Escape);
    ui.settle();
  }
  ASSERT_TRUE(sent("share_completed"));
  ASSERT_TRUE(sent("share_opened"));
  EXPECT_EQ(events("share_completed").front()["surface"], "import_reveal_sheet");
  EXPECT_EQ(events("share_opened").front()["surface"], "reveal_cards");
  EXPECT_EQ(events("share_opened").front()["insight_type"], "import_reveal_sheet");

  // The same year under other names gives the very same pictures: no card carries a name, not even its shape.
  rig.useHistory(renamed(rig->history().importedHistory()));
  UiDriver ui = film();
  openSheet(ui);
  const std::vector<platform::SharedFile> files = shareAll(ui);
  ASSERT_EQ(files.size(), first.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(QImage::fromData(files[i].bytes, "PNG") == first[i]) << files[i].name;
  }

  // With names, the fact cards say them.
  ui.tap(byKey("reveal-share-names"));
  EXPECT_TRUE(ui.has("named in the sentences"));
  const std::vector<platform::SharedFile> named = shareAll(ui);
  ASSERT_EQ(named.size(), first.size());
  int differing = 0;
  for (std::size_t i = 0; i < named.size(); ++i) {
    const bool same = QImage::fromData(named[i].bytes, "PNG") == first[i];
    if (named[i].name == "tavi-reveal-sky.png") EXPECT_TRUE(same);  // The sky never names.
    differing += !same;
  }
  EXPECT_GT(differing, 0);
}

TEST_F(RevealShareTest, ACancelWritesNothingSaysNothingAndSendsNoCompletion) {
  UiDriver ui = film();
  openSheet(ui);
  EXPECT_TRUE(shareAll(ui).empty());
  EXPECT_EQ(rig.sharing.shareCalls, 1);
  EXPECT_FALSE(ui.has(byKey("reveal-share-message")));
  EXPECT_TRUE(ui.isEnabled(byKey("reveal-share-button")));

  rig.sharing.shareFails = Error{"Cannot open /home/me/Pictures/tavi-reveal-sky.png: Permission denied"};
  shareAll(ui);
  EXPECT_TRUE(ui.has("Couldn't save the cards. Cannot open /home/me/Pictures/tavi-reveal-sky.png: Permission denied."));
  ui.tap(byKey("reveal-share-selected"));  // A change of mode clears the line.
  EXPECT_FALSE(ui.has(byKey("reveal-share-message")));

  ui.press(Qt::Key_Escape);
  ui.press(Qt::Key_Escape);
  ui.settle();
  ASSERT_TRUE(sent("share_opened"));
  ASSERT_TRUE(sent("reveal_moment"));
  EXPECT_TRUE(events("share_completed").empty());
}

TEST_F(RevealShareTest, MomentsReachTheHostWithTheirSixPropertiesOnlyWhileAnalyticsAreAllowed) {
  {
    UiDriver ui = film();
    openSheet(ui);
    ui.press(Qt::Key_Right, Qt::ControlModifier);  // Nothing moves under the sheet.
    ui.press(Qt::Key_Escape);
    rig.clock.advance(3s);
    ui.press(Qt::Key_Right, Qt::ControlModifier);
    ui.press(Qt::Key_Escape);
    ui.settle();
  }
  ASSERT_TRUE(sent("reveal_moment"));
  ASSERT_TRUE(waitUntil([&] {
    rig.clock.advance(1min);
    return events("reveal_moment").size() >= 2;
  }));
  const std::vector<Json> moments = events("reveal_moment");
  ASSERT_EQ(moments.size(), 2u);
  EXPECT_EQ(moments[0]["moment"], "film");
  EXPECT_EQ(moments[0]["moment_index"], 0);
  EXPECT_EQ(moments[0]["left_by"], "advanced");
  EXPECT_EQ(moments[0]["entry"], "timeline");
  EXPECT_GE(moments[0]["dwell_ms"].as<std::int64_t>().value_or(0), 3000);
  EXPECT_EQ(moments[1]["moment_index"], 1);
  EXPECT_EQ(moments[1]["left_by"], "esc");
  EXPECT_EQ(moments[1]["reveal_id"], moments[0]["reveal_id"]);
  EXPECT_EQ(moments[0]["reveal_id"].toText().size(), 16);

  rig->account().usage.applyUsageConsent(false);
  {
    UiDriver ui = film();
    openSheet(ui);
    ui.press(Qt::Key_Escape);
    ui.press(Qt::Key_Escape);
    ui.settle();
  }
  // Time for anything queued to have gone.
  EXPECT_FALSE(waitUntil(
      [&] {
        rig.clock.advance(1min);
        return events("reveal_moment").size() > 2;
      },
      2s));
  EXPECT_EQ(events("reveal_moment").size(), 2u);
  EXPECT_EQ(events("share_opened").size(), 1u);
}

TEST_F(RevealShareTest, TheSheetHoldsTheIntroWhileItIsOpen) {
  UiDriver ui = film();
  ui.tap("Open the film");
  ui.pump(2s);
  ui.tap(byKey("reveal-share"));
  ui.pump(20s);
  EXPECT_TRUE(ui.has(byKey("film-title")));
  ui.tapAt(ui.rectOf(byKey("reveal-share")).center());  // A click where the control shows through the dim closes it.
  EXPECT_FALSE(ui.has(byKey("reveal-share-sheet")));
  ui.pump(17s);
  ui.pump(100ms);
  EXPECT_TRUE(ui.has(byKey("reveal-fact-0")));
}

TEST_F(RevealShareTest, PicksFollowTheOfferedOrderAndATapInAllPicksOnlyThatCard) {
  rig.sharing.shareTo = "/home/me/Pictures";
  UiDriver ui = film();
  openSheet(ui);
  ui.tap(byKey("reveal-share-all"));
  EXPECT_TRUE(ui.isChecked(byKey("reveal-share-thumb-sky")));
  ui.tap(byKey("reveal-share-thumb-sky"));
  EXPECT_TRUE(ui.has("1 card · PNG, 1600×1000"));
  EXPECT_FALSE(ui.isChecked(byKey("reveal-share-thumb-film")));
  ui.tap(byKey("reveal-share-thumb-sky"));
  EXPECT_TRUE(ui.has("No cards picked"));
  EXPECT_FALSE(ui.isEnabled(byKey("reveal-share-button")));
  ui.tap(byKey("reveal-share-all"));
  EXPECT_TRUE(ui.isEnabled(byKey("reveal-share-button")));
  ui.tap(byKey("reveal-share-selected"));
  EXPECT_TRUE(ui.has("No cards picked"));  // The picks stay as they were.

  for (const char* id : {"reveal-share-thumb-sky", "reveal-share-thumb-fact-0", "reveal-share-thumb-film"}) {
    ui.tap(byKey(id));
  }
  ui.tap(byKey("reveal-share-button"));
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(10ms);
    return rig.sharing.shareCalls == 1;
  }));
  QStringList names;
  for (const platform::SharedFile& file : rig.sharing.shared) names << file.name;
  EXPECT_EQ(names, (QStringList{"tavi-reveal-film.png", "tavi-reveal-fact-0.png", "tavi-reveal-sky.png"}));
}

// The film's own card says where the import is as the film's opening line does, after an upload as before one.
TEST_F(RevealShareTest, TheFilmCardSaysWhereTheImportIs) {
  const auto facts = std::make_shared<const RevealFacts>(*RevealFacts::build(rig->history().importedHistory()));
  for (const auto& [sent, place] : std::vector<std::pair<ReceiptSendState, QString>>{
           {ReceiptSendState::nothingSent, " · THIS MAC ONLY"},
           {ReceiptSendState::sent, " · YOUR IMPORT WENT TO YOUR KORVIA ACCOUNT"},
           {ReceiptSendState::sentPartly, " · YOUR IMPORT WENT TO YOUR KORVIA ACCOUNT"},
       }) {
    const std::vector<RevealCard> cards = buildRevealCards(rig.controller(), {.facts = facts, .importSent = sent});
    const RevealCard& card = *std::ranges::find(cards, "film", &RevealCard::id);
    const UiDriver ui = rig.show(*card.build(CardNames::named), {1600, 1000});
    const QStringList texts = ui.texts();
    if (sent == ReceiptSendState::sent) ui.saveScreenshot("reveal-card-film-sent");
    EXPECT_TRUE(texts.contains(readFromStoresLine(*facts) + place)) << texts.join("\n").toStdString();
  }
}

TEST_F(RevealShareTest, AFactCardWithoutNamesTakesOnlyALineBuiltWithoutThem) {
  const std::optional<RevealFacts> unnamed = RevealFacts::build(rig->history().importedHistory());
  ASSERT_TRUE(unnamed && unnamed->facts.size() > 3);
  ASSERT_NE(unnamed->facts[1].moment, unnamed->facts[0].moment);
  // The film's own lines, as built with names: one out of its place, one of a kind that the list without names lacks.
  auto film = std::make_shared<RevealFacts>(*unnamed);
  film->facts = {unnamed->facts[2],
                 unnamed->facts[0],
                 {.moment = TelemetryRevealMoment::noRecordStart, .headline = "ledger-api ran every evening."}};
  film->facts[0].headline = "ledger-api took your evenings.";
  film->facts[1].headline = "ledger-api again.";
  const RevealScenePtr picture = stillRevealScene(RevealSceneId::window);
  const std::vector<RevealCard> cards =
      buildRevealCards(rig.controller(), {.facts = film, .factPictures = {picture, picture, picture}});
  const auto card = [&](const QString& id) { return *std::ranges::find(cards, id, &RevealCard::id); };

  const auto textsOf = [&](const Widget& content) { return rig.show(content, {1600, 1000}).texts().join("\n"); };
  const QString moved = textsOf(*card("fact-0").build(CardNames::withheld));
  EXPECT_TRUE(moved.contains(unnamed->facts[2].headline));
  EXPECT_FALSE(moved.contains("ledger-api"));
  EXPECT_TRUE(textsOf(*card("fact-1").build(CardNames::withheld)).contains(unnamed->facts[0].headline));
  EXPECT_FALSE(card("fact-2").build(CardNames::withheld).has_value());
  EXPECT_TRUE(textsOf(*card("fact-2").build(CardNames::named)).contains("ledger-api ran every evening."));

  // A share of nothing but that card draws nothing, and says so.
  rig.sharing.shareTo = "/home/me/Pictures";
  UiDriver ui = rig.show(RevealShareSheet{.cards = {card("fact-2")}}, {1280, 800});
  ui.tap(byKey("reveal-share-button"));
  EXPECT_TRUE(ui.waitFor(Finder("Couldn't draw the cards.")));
  EXPECT_EQ(rig.sharing.shareCalls, 0);
}

TEST_F(RevealShareTest, ACardThatFailsToDrawStopsTheWholeShare) {
  rig.sharing.shareTo = "/home/me/Pictures";
  const RevealScenePtr picture = stillRevealScene(RevealSceneId::window);
  const std::vector<RevealCard> cards = {
      {.id = "film",
       .title = "Film",
       .picture = picture,
       .build = [](CardNames) -> std::optional<Widget> { return Text{"A card"}; }},
      {.id = "sky",
       .title = "Sky",
       .picture = picture,
       .build = [](CardNames) -> std::optional<Widget> { throw std::runtime_error("no room to draw"); }},
  };
  UiDriver ui = rig.show(RevealShareSheet{.cards = cards}, {1280, 800});
  EXPECT_TRUE(ui.has("2 cards · PNG, 1600×1000"));
  ui.tap(byKey("reveal-share-button"));
  EXPECT_TRUE(ui.waitFor(Finder("Couldn't open the share sheet.")));
  EXPECT_EQ(rig.sharing.shareCalls, 0);
  EXPECT_TRUE(ui.isEnabled(byKey("reveal-share-button")));
}

TEST_F(RevealShareTest, AKeptBirdIsOfferedAndPickedAtItsMoment) {
  UiDriver ui = film();
  ui.tap("Open the film");
  ui.settle();
  for (int i = 0; i < 40 && !ui.has(byKey("reveal-bird")); ++i) ui.press(Qt::Key_Right, Qt::ControlModifier);
  ASSERT_TRUE(ui.has(byKey("reveal-bird")));
  ui.tap(byKey("reveal-share"));
  EXPECT_FALSE(ui.has(byKey("reveal-share-thumb-bird")));  // Nothing kept yet.
  ui.press(Qt::Key_Escape);
  ui.tap("About then");
  ASSERT_TRUE(rig->aims().chronotypeLabel().has_value());
  ui.tap(byKey("reveal-share"));
  EXPECT_TRUE(ui.isChecked(byKey("reveal-share-thumb-bird")));
  EXPECT_TRUE(ui.has("1 card · PNG, 1600×1000"));
  ui.press(Qt::Key_Right, Qt::ControlModifier);  // The film stays put under the sheet.
  EXPECT_TRUE(ui.has(byKey("reveal-bird")));
}

TEST_F(RevealShareTest, Screens) {
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    UiDriver ui = film(brightness);
    openSheet(ui);
    const QString theme = brightness == Brightness::light ? "light" : "dark";
    ui.saveScreenshot("reveal-share-sheet-" + theme);
    ui.tap(byKey("reveal-share-all"));
    ui.tap(byKey("reveal-share-names"));
    ui.saveScreenshot("reveal-share-sheet-all-" + theme);
  }
  // Every card as it is saved, beside the other screenshots.
  rig.sharing.shareTo = "/home/me/Pictures";
  for (const bool names : {false, true}) {
    UiDriver ui = film();
    openSheet(ui);
    if (names) ui.tap(byKey("reveal-share-names"));
    for (const platform::SharedFile& file : shareAll(ui)) {
      const QString name = QString(file.name).replace(".png", names ? "-named.png" : ".png");
      ASSERT_TRUE(
          writeFileAtomically(fmt("{}/../screens/{}", QCoreApplication::applicationDirPath(), name), file.bytes));
    }
  }
}

TEST(ShareCardFrame, IsAlwaysThe1600By1000CardAndTheSkyPainterKeepsItsProportions) {
  const auto corner = [](ShareCardFrame frame) {
    frame.picture = stillRevealScene(RevealSceneId::window);
    frame.caption = ShareCaption{.title = "A week of work."};
    frame.footerLine = "KORVIA TAVI · READ ON MY MAC";
    return Color(renderToImage(frame | aligned(Alignment::topLeft), kRevealCardSize).pixel(1, 1));
  };
  EXPECT_EQ(corner({.framed = false}), sceneNight);
  EXPECT_EQ(corner({.framed = true}), scenePlum);

  // In a square the sky is letterboxed: 400 × 250, with 75 left empty above and below.
  const FilmCardPainter sky{SkyPainter{.names = SkyNames::withheld}};
  const QImage square = paintImage({400, 400}, 1, [&](Canvas& canvas) { sky(canvas, {400, 400}); });
  EXPECT_EQ(qAlpha(square.pixel(200, 70)), 0);
  EXPECT_EQ(Color(square.pixel(200, 80)), sceneNight);
  EXPECT_EQ(Color(square.pixel(200, 320)), sceneNight);
  EXPECT_EQ(qAlpha(square.pixel(200, 330)), 0);
  const QImage none = paintImage({400, 400}, 1, [&](Canvas& canvas) { sky(canvas, {0, 400}); });
  EXPECT_EQ(qAlpha(none.pixel(200, 200)), 0);
}

}  // namespace
}  // namespace tavi
