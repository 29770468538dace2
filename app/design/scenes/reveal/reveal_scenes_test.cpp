#include <QImage>

#include "app/design/scenes/reveal/data_scenes.h"
#include "app/design/scenes/reveal/still_scenes.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

QImage designPicture(const RevealScene& scene, double t = 0) {
  return paintImage(kSceneCanvas, 1, [&](Canvas& canvas) { scene.paintScene(canvas, {.t = t}); });
}

Color pixel(const QImage& image, QPointF at) { return Color(image.pixel(at.toPoint())); }

TEST(SceneLayout, CoversOrKeepsTheFocusBesideTheText) {
  struct Case {
    QSizeF size;
    std::optional<QRectF> focus;
    SceneFitOptions options;
    std::optional<SceneLayout> layout;
  };
  const QRectF stores(QPointF(905, 208), QPointF(1287, 592));
  for (const auto& [size, focus, options, layout] : {
           Case{{1280, 800}, std::nullopt, {}, SceneLayout{1, 0, 0, {1280, 800}, 0}},
           Case{{2560, 800}, std::nullopt, {}, SceneLayout{2, 0, -400, {2560, 800}, 0}},
           Case{{0, 800}, std::nullopt, {}, std::nullopt},
           // Pushed right until what lies right of the focus meets the margin, centred in the band from 56 to 784.
           Case{{1280, 800}, stores, {}, SceneLayout{1, -23, 20, {1280, 800}, 696}},
           Case{{819, 800}, stores, {}, std::nullopt},
       }) {
    EXPECT_EQ(computeSceneLayout(size, focus, 1.0, options), layout) << size.width() << "×" << size.height();
  }
}

TEST(SceneLayout, KeepsTheAnchoredHeightAndTheSmallestScale) {
  const RevealScene& window = *stillRevealScene(RevealSceneId::window);
  for (const QSizeF size : {QSizeF(1440, 900), QSizeF(1800, 1400), QSizeF(1000, 1200)}) {
    const SceneLayout layout = window.sceneLayout(size).value();
    EXPECT_NEAR(layout.dy + 300 * layout.scale, size.height() * 300 / 800, 1e-9) << size.width();
  }
  const SceneLayout wide = window.sceneLayout({2560, 800}).value();  // Its ground would pass the bottom: moved up.
  EXPECT_NEAR(wide.dy + 800 * wide.scale, 800, 1e-9);
  const RevealScene& asked = *stillRevealScene(RevealSceneId::askedDays);
  EXPECT_TRUE(asked.sceneLayout({1440, 900}));
  EXPECT_FALSE(asked.sceneLayout({1100, 900}));  // 0.56 of its size, under the 0.7 it needs.
}

TEST(RevealScenes, AreEqualByTheirData) {
  ProjectsScene a, b, c;
  a.shares = b.shares = {0.5, 0.25};
  c.shares = {0.5, 0.26};
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == c);
  StoresScene two;
  two.storeCount = 2;
  ReceiptScene receipt;
  receipt.count = 2;
  EXPECT_FALSE(static_cast<const RevealScene&>(two) == receipt);
  EXPECT_EQ(stillRevealScene(RevealSceneId::film)->sceneId(), "film");
  EXPECT_FALSE(stillRevealScene(RevealSceneId::projects));
}

TEST(RevealScenes, TurnTheFilmBeamOnceACycle) {
  const RevealScene& film = *stillRevealScene(RevealSceneId::film);
  const QPointF right(1010 + 150, 250), below(1010, 250 + 150);
  EXPECT_EQ(pixel(designPicture(film, 0), right), sceneAccent);
  EXPECT_NE(pixel(designPicture(film, 0), below), sceneAccent);
  EXPECT_EQ(pixel(designPicture(film, 0.25), below), sceneAccent);
  EXPECT_EQ(pixel(designPicture(film, 1), right), sceneAccent);
}

TEST(RevealScenes, DrawTheHeaviestWeekAsBlocks) {
  const auto blockAt = [](const QImage& image, int day, int block) {
    return pixel(image, {720 + 70.0 * day + 35, 110 + 520 - 14.0 * block + 5});
  };
  HeaviestDayScene quiet;
  quiet.dayValues = {0, 0, 0};
  quiet.heaviestIndex = 1;
  const QImage still = designPicture(quiet);
  EXPECT_EQ(blockAt(still, 1, 0).alpha(), 0);
  EXPECT_EQ(pixel(still, {720 + 70 + 8 + 27, 110 - 9}), sceneInk);  // The tumbling blocks stay.
  EXPECT_EQ(pixel(still, {720 + 70 * 3 + 40, 300}).alpha(), 0);     // Three columns, no fourth.
  EXPECT_GT(pixel(still, {720 + 70 * 3, 300}).alpha(), 0);

  const auto scene =
      buildHeaviestDayScene({{{2026, 3, 3}, 400}, {{2026, 3, 4}, 1}}, Date(2026, 3, 3), Date(2026, 3, 3), std::nullopt);
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->dayValues, (std::vector<std::int64_t>{400, 1, 0, 0, 0, 0}));  // From Tuesday, the record's start.
  EXPECT_EQ(scene->heaviestIndex, 0);
  const QImage busy = designPicture(*scene);
  EXPECT_EQ(blockAt(busy, 0, 37), sceneInk);
  EXPECT_EQ(blockAt(busy, 1, 0), sceneMist);  // A tiny value still shows one block.
  EXPECT_EQ(blockAt(busy, 1, 1).alpha(), 0);
  EXPECT_FALSE(buildHeaviestDayScene({}, std::nullopt, std::nullopt, std::nullopt));
}

TEST(RevealScenes, CountTheirStreamsAndLines) {
  const auto storesWith = [](int count) {  // Raised to two, at most five.
    StoresScene scene;
    scene.storeCount = count;
    return designPicture(scene);
  };
  // The amber stream's arc, at radius 56 from the top of the dial, 90 to its right.
  const QPointF amberArc(1010 + 90 + 56 * std::cos(-0.5), 400 + 56 * std::sin(-0.5));
  EXPECT_NE(pixel(storesWith(2), amberArc), sceneAmber);
  EXPECT_EQ(pixel(storesWith(3), amberArc), sceneAmber);
  ReceiptScene one;
  one.count = 0;
  const QImage single = designPicture(one);
  EXPECT_EQ(pixel(single, {1060 - 200, 400}), sceneInk);  // One straight line at 180°.
}

// Every scene, with the data that reaches furthest, draws only within its ink bounds at any view size: the painter
// fades only that part under the text, so anything outside would be dropped.
TEST(RevealScenes, DrawOnlyWithinTheirInkBounds) {
  std::vector<RevealScenePtr> scenes;
  for (const RevealSceneId id : kRevealScenes.values())
    if (const RevealScenePtr still = stillRevealScene(id)) scenes.push_back(still);
  for (const int heaviest : {0, 6}) {
    auto week = std::make_shared<HeaviestDayScene>();
    week->dayValues = {400, 300, 200, 100, 50, 20, 400};
    week->heaviestIndex = heaviest;
    scenes.push_back(week);
  }
  auto projects = std::make_shared<ProjectsScene>();
  projects->shares = {0.4, 1, 0.2, 0.1, 0.1, 0.05, 0.05, 0.02};
  auto stores = std::make_shared<StoresScene>();
  stores->storeCount = 5;
  auto eras = std::make_shared<ErasScene>();
  eras->hasLaterEra = true;
  auto bird = std::make_shared<ChronotypeBirdScene>();
  bird->bird = ChronotypeBird::owl;
  scenes.insert(scenes.end(), {projects, stores, eras, bird});
  for (const bool sent : {false, true}) {
    auto receipt = std::make_shared<ReceiptScene>();
    receipt->count = 4;
    receipt->sent = sent;
    scenes.push_back(receipt);
  }
  for (const RevealScenePtr& scene : scenes) {
    for (const QSizeF size : {QSizeF(1440, 900), QSizeF(2560, 800), QSizeF(1280, 800), QSizeF(1100, 1400)}) {
      const std::optional<SceneLayout> layout = scene->sceneLayout(size);
      if (!layout || !scene->focusRect()) continue;
      const QRectF ink = scene->inkBounds();
      const QRectF visible(
          QPointF(-layout->dx / layout->scale, -layout->dy / layout->scale),
          QPointF((size.width() - layout->dx) / layout->scale, (size.height() - layout->dy) / layout->scale));
      const QImage image = paintImage(size, 1, [&](Canvas& canvas) {
        canvas.translate(layout->dx, layout->dy);
        canvas.scale(layout->scale);
        scene->paintScene(canvas, {.visibleRect = visible});
      });
      const double left = layout->dx + layout->scale * ink.left(), top = layout->dy + layout->scale * ink.top(),
                   bottom = layout->dy + layout->scale * ink.bottom();
      for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool band = y + 1 > top && y < bottom;
        const int from = band ? std::clamp(int(std::ceil(left)) - 1, 0, image.width()) : image.width();
        const auto* stray = std::find_if(row, row + from, [](QRgb p) { return qAlpha(p) != 0; });
        ASSERT_EQ(stray, row + from) << scene->sceneId().toStdString() << " at " << stray - row << ", " << y << " in "
                                     << size.width() << "×" << size.height();
      }
    }
  }
}

TEST(DashPath, DashesEachContourFromItsStart) {
  const Path lines = Path().moveTo(0, 0).lineTo(100, 0).moveTo(0, 10).lineTo(25, 10);
  const Path dashes = dashPath(lines, 10, 10);
  EXPECT_NEAR(dashes.length(), 50 + 15, 0.01);
  EXPECT_TRUE(dashes.bounds().contains(QPointF(0, 10)));
  EXPECT_NEAR(dashPath(Path().moveTo(0, 0).lineTo(15, 0), 10, 10).length(), 10, 0.01);
}

TEST(SceneThumbnail, FitsCoveringAndFramedScenes) {
  struct Recording final : RevealScene {
    RevealSceneId shown;
    mutable std::optional<QRectF> visible;
    RevealSceneId id() const override { return shown; }
    void paintScene(Canvas&, const SceneFrame& frame) const override { visible = frame.visibleRect; }
  };
  const auto visibleIn = [](RevealSceneId id, QSizeF size) {
    Recording scene;
    scene.shown = id;
    paintImage(size, 1, [&](Canvas& canvas) { paintSceneThumbnail(scene, canvas, size); });
    return scene.visible;
  };
  EXPECT_EQ(visibleIn(RevealSceneId::sky, {200, 200}), QRectF(240, 0, 800, 800));
  EXPECT_EQ(visibleIn(RevealSceneId::sky, {320, 200}), QRectF(0, 0, 1280, 800));
  EXPECT_EQ(visibleIn(RevealSceneId::sky, {0, 200}), std::nullopt);
  // The stores' focus, 382 × 384, in a 200 square: a pad of 20 and a scale of 160 / 384.
  const QRectF framed = visibleIn(RevealSceneId::stores, {200, 200}).value();
  EXPECT_NEAR(framed.center().x(), (905 + 1287) / 2.0, 1e-9);
  EXPECT_NEAR(framed.height(), 200 * 384 / 160.0, 1e-9);
}

}  // namespace
}  // namespace tavi
