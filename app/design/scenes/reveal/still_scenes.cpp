#include "app/design/scenes/reveal/still_scenes.h"

#include <cmath>
#include <map>
#include <numbers>

namespace tavi {
namespace {

using PaintFunction = void (*)(Canvas&, const SceneFrame&);

class StillScene final : public RevealScene {
 public:
  StillScene(RevealSceneId id, PaintFunction paint) : id_(id), paint_(paint) {}
  RevealSceneId id() const override { return id_; }
  void paintScene(Canvas& canvas, const SceneFrame& frame) const override { paint_(canvas, frame); }

 private:
  RevealSceneId id_;
  PaintFunction paint_;
};

// The film scene falls back to a lower band where the wide text column leaves too little room.
class FilmScene final : public RevealScene {
 public:
  RevealSceneId id() const override { return RevealSceneId::film; }
  void paintScene(Canvas& canvas, const SceneFrame& frame) const override;
  std::optional<SceneLayout> sceneLayout(QSizeF size) const override {
    constexpr double kSmallestScale = 0.35;
    const auto wide = computeSceneLayout(size, focusRect(), 0.47, fitOptions());
    if (wide && wide->scale >= kSmallestScale) return wide;
    return computeSceneLayout(size, focusRect(), 0.3);
  }
};

constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180; }

QRectF around(QPointF center, double radius) { return {center - QPointF(radius, radius), QSizeF(2, 2) * radius}; }

QRectF sides(double left, double top, double right, double bottom) {
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void drawSector(Canvas& canvas, QPointF center, double radius, double startDegrees, double sweepDegrees,
                const Paint& paint) {
  canvas.drawPath(
      Path().moveTo(center).arcTo(around(center, radius), radians(startDegrees), radians(sweepDegrees)).close(), paint);
}

void drawOpenArc(Canvas& canvas, QPointF center, double radius, double startDegrees, double sweepDegrees,
                 const Paint& paint) {
  canvas.drawArc(around(center, radius), radians(startDegrees), radians(sweepDegrees), paint);
}

// Airfield scenes.

void paintWindow(Canvas& canvas, const SceneFrame& frame) {
  const QRectF& seen = frame.visibleRect;
  canvas.drawRect(sides(seen.left(), 286, seen.right(), 296), sceneFill(sceneFlare, 0.6));
  canvas.drawRect(sides(seen.left(), 296, seen.right(), 300), sceneFill(sceneAmber, 0.75));
  canvas.drawRect(sides(seen.left(), 300, seen.right(), seen.bottom() + 1), sceneFill(sceneNight));
  const QPointF vanishing(1180, 300);
  const auto ground = [&](double u, double v) { return vanishing + (QPointF(500 + 1200 * u, 800) - vanishing) * v; };
  const auto quad = [&](double u0, double u1, double vA, double vB) {
    return Path::polygon({ground(u0, vA), ground(u1, vA), ground(u1, vB), ground(u0, vB)});
  };
  const double vNear = std::max(1.0, (seen.bottom() + 1 - 300) / 500);
  canvas.drawPath(quad(0, 1, vNear, 0.012), sceneFill(sceneDusk));
  for (const auto [u0, u1] :
       {std::pair{0.06, 0.15}, {0.22, 0.31}, {0.38, 0.47}, {0.53, 0.62}, {0.69, 0.78}, {0.85, 0.94}})
    canvas.drawPath(quad(u0, u1, vNear, 0.6), sceneFill(sceneInk, 0.9));
  struct Dash {
    double vA, vB, alpha;
  };
  for (const Dash dash : {Dash{0.5, 0.36, 0.9},
                          {0.29, 0.21, 0.8},
                          {0.17, 0.125, 0.7},
                          {0.1, 0.075, 0.6},
                          {0.06, 0.045, 0.5},
                          {0.035, 0.026, 0.4}})
    canvas.drawPath(quad(0.484, 0.516, dash.vA, dash.vB), sceneFill(sceneInk, dash.alpha));
  for (const double u : {-0.035, 1.035}) {
    for (int k = 0; k <= 9; ++k) {
      const double v = 0.96 * std::pow(0.78, k);
      canvas.drawCircle(ground(u, v), 2 + 11 * v, sceneFill(sceneAmber));
    }
  }
  canvas.save();
  canvas.translate(-180, -36);
  canvas.scale(0.9);
  canvas.drawRect(sides(1318, 300, 1362, 380), sceneFill(sceneNight));
  canvas.drawPath(Path::polygon({{1286, 300}, {1394, 300}, {1380, 232}, {1300, 232}}), sceneFill(sceneNight));
  canvas.drawPath(Path::polygon({{1296, 232}, {1384, 232}, {1372, 198}, {1308, 198}}), sceneFill(scenePlum));
  canvas.drawRect(sides(1306, 250, 1374, 284), sceneFill(sceneAccent, 0.35));
  canvas.drawRect(sides(1306, 250, 1328, 284), sceneFill(sceneAmber));
  canvas.drawRect(sides(1338, 186, 1342, 232), sceneFill(sceneInk, 0.6));
  canvas.drawCircle({1340, 182}, 4, sceneFill(sceneFlare));
  canvas.restore();
}

void paintEditDays(Canvas& canvas, const SceneFrame& frame) {
  canvas.drawRect(sides(560, 60, frame.visibleRect.right() + 1, 114), sceneFill(sceneNight));
  for (int i = 0; i <= 8; ++i) canvas.drawRect(sides(600 + 80 * i, 85, 640 + 80 * i, 89), sceneFill(sceneInk, 0.35));
  for (const double x : {700, 940, 1180}) {
    drawSegments(canvas, sceneStroke(sceneAmber, 5), {x, 150, x + 60, 150, x, 162, x + 60, 162});
    canvas.drawPath(dashPath(Path().moveTo(x, 156).lineTo(x + 60, 156), 2, 10), sceneStroke(sceneAmber, 2));
  }
  const Paint taxi = sceneStroke(sceneAmber, 3, true);
  canvas.drawPath(dashPath(ScenePathBuilder()
                               .moveTo(730, 740)
                               .cubicTo(730, 600, 730, 520, 820, 520)
                               .smoothCubicTo(1000, 560, 1000, 440)
                               .smoothCubicTo(900, 330, 970, 240)
                               .smoothCubicTo(1020, 180, 970, 172)
                               .path(),
                           14, 10),
                  taxi);
  canvas.drawPath(dashPath(ScenePathBuilder()
                               .moveTo(900, 760)
                               .cubicTo(900, 640, 1060, 640, 1100, 560)
                               .smoothCubicTo(1120, 400, 1210, 380)
                               .smoothCubicTo(1260, 260, 1210, 180)
                               .path(),
                           14, 10),
                  taxi);
  canvas.drawPath(dashPath(ScenePathBuilder()
                               .moveTo(1150, 780)
                               .cubicTo(1150, 700, 1180, 680, 1240, 640)
                               .smoothCubicTo(1300, 560, 1280, 480)
                               .path(),
                           14, 10),
                  taxi);
  const Paint service = sceneStroke(sceneAccent, 2, false, 0.5);
  canvas.drawPath(ScenePathBuilder()
                      .moveTo(600, 800)
                      .cubicTo(600, 640, 640, 600, 720, 600)
                      .smoothCubicTo(980, 620, 1040, 540)
                      .path(),
                  service);
  canvas.drawPath(ScenePathBuilder()
                      .moveTo(660, 800)
                      .cubicTo(660, 700, 700, 660, 780, 660)
                      .smoothCubicTo(1040, 680, 1100, 600)
                      .path(),
                  service);
  for (const QRectF bar : {sides(716, 746, 744, 752), sides(886, 766, 914, 772), sides(1136, 786, 1164, 792)})
    canvas.drawRect(bar, sceneFill(sceneInk, 0.9));
}

void paintLongestStretch(Canvas& canvas, const SceneFrame& frame) {
  canvas.drawCircle({1120, 560}, 78, sceneFill(sceneFlare, 0.85));
  canvas.drawPath(ScenePathBuilder()
                      .moveTo(560, 600)
                      .cubicTo(700, 560, 800, 620, 940, 590)
                      .smoothCubicTo(1180, 540, 1340, 600)
                      .lineTo(1340, 800)
                      .lineTo(560, 800)
                      .close()
                      .path(),
                  sceneFill(scenePlum));
  canvas.drawPath(ScenePathBuilder()
                      .moveTo(640, 650)
                      .cubicTo(760, 620, 900, 680, 1040, 650)
                      .smoothCubicTo(1240, 610, 1340, 660)
                      .lineTo(1340, 800)
                      .lineTo(640, 800)
                      .close()
                      .path(),
                  sceneFill(sceneDusk));
  drawSegments(canvas, sceneStroke(sceneInk, 5, true, 0.35),
               {760, 120, 880,  112, 920,  110, 980,  106, 840, 540, 900, 536,
                930, 534, 1050, 528, 1090, 526, 1130, 524, 700, 250, 740, 248});
  const double x = frame.visibleRect.left() - 20;
  canvas.drawLine({x, 262 - (x + 40) * 72 / 1360}, {1320, 190}, sceneStroke(sceneInk, 9, true));
  canvas.drawCircle({1320, 190}, 7, sceneFill(sceneInk));
}

void paintEvenings(Canvas& canvas, const SceneFrame& frame) {
  const QRectF& seen = frame.visibleRect;
  canvas.drawRect(sides(seen.left(), 506, seen.right(), 518), sceneFill(sceneFlare, 0.55));
  canvas.drawRect(sides(seen.left(), 518, seen.right(), seen.bottom() + 1), sceneFill(sceneNight));
  canvas.drawLine({640, 640}, {1300, 640}, sceneStroke(sceneInk, 2, false, 0.3));
  for (const QRectF building : {sides(700, 560, 790, 640), sides(820, 580, 880, 640), sides(920, 600, 1040, 640)})
    canvas.drawRect(building, sceneFill(sceneDusk));
  drawDots(canvas, sceneFill(sceneSlate), {745, 548, 3, 850, 568, 3, 980, 588, 3, 1100, 628, 3});
  canvas.drawRect(sides(1130, 590, 1210, 640), sceneFill(scenePlum));
  canvas.drawRect(sides(1148, 604, 1192, 626), sceneFill(sceneAmber));
  canvas.drawPath(dashPath(ScenePathBuilder()
                               .moveTo(1180, 636)
                               .cubicTo(1080, 630, 980, 560, 900, 470)
                               .smoothCubicTo(790, 290, 760, 200)
                               .path(),
                           3, 18),
                  sceneStroke(sceneAmber, 4, true));
  canvas.drawCircle({760, 200}, 7, sceneFill(sceneAmber));
  canvas.drawCircle({760, 200}, 16, sceneStroke(sceneAmber, 2, false, 0.4));
}

void paintCrossing(Canvas& canvas, const SceneFrame&) {
  canvas.save();
  canvas.translate(300, 60);
  canvas.scale(0.78);
  canvas.drawLine({700, 700}, {1240, 130}, sceneStroke(sceneInk, 8, true));
  canvas.drawLine({760, 160}, {1260, 640}, sceneStroke(sceneAmber, 6, true));
  canvas.drawCircle({996, 387}, 22, sceneStroke(sceneAccent, 3));
  canvas.drawCircle({996, 387}, 60, sceneStroke(sceneAccent, 1.5, false, 0.35));
  drawDots(canvas, sceneFill(sceneInk), {1240, 130, 8, 1100, 278, 5, 830, 563, 5});
  drawDots(canvas, sceneFill(sceneAmber), {1260, 640, 7, 1130, 515, 4.5, 840, 237, 4.5});
  canvas.restore();
}

void paintClosing(Canvas& canvas, const SceneFrame&) {
  struct Stripe {
    double left, top, width, height, radius;
  };
  for (const Stripe s : {Stripe{1030, 760, 90, 8, 2},
                         {1038, 700, 74, 7, 2},
                         {1045, 646, 60, 6, 2},
                         {1051, 598, 48, 5, 2},
                         {1056, 556, 38, 5, 2},
                         {1060, 520, 30, 4, 2},
                         {1063, 490, 24, 4, 2},
                         {1066, 465, 18, 3, 1.5},
                         {960, 430, 230, 4, 2}})
    drawRoundedRect(canvas, s.left, s.top, s.width, s.height, s.radius, sceneFill(sceneInk));
  for (int i = 0; i <= 9; ++i) canvas.drawRect(sides(1010 + 14 * i, 404, 1016 + 14 * i, 414), sceneFill(sceneInk, 0.9));
  struct Pair {
    double left, right, y, radius;
  };
  for (const Pair p : {Pair{1012, 1142, 396, 3},
                       {1026, 1128, 370, 2.6},
                       {1038, 1116, 348, 2.2},
                       {1048, 1106, 330, 2},
                       {1056, 1098, 315, 1.8},
                       {1062, 1092, 303, 1.6},
                       {1067, 1087, 293, 1.4}})
    drawDots(canvas, sceneFill(sceneAmber), {p.left, p.y, p.radius, p.right, p.y, p.radius});
  drawDots(canvas, sceneFill(sceneInk), {940, 440, 5, 924, 440, 5});
  drawDots(canvas, sceneFill(sceneAmber), {908, 440, 5, 892, 440, 5});
}

// Instrument scenes and backdrops.

void FilmScene::paintScene(Canvas& canvas, const SceneFrame& frame) const {
  const QPointF c(1010, 250);
  // The rings and cross hairs lie under the beam and stay while it turns, frame after frame.
  static KeptDrawing radar;
  radar.draw(canvas, sides(670, -90, 1350, 590), [c](Canvas& under) {
    for (const double radius : {82, 165, 248}) under.drawCircle(c, radius, sceneStroke(sceneSlate, 1.2, false, 0.5));
    under.drawCircle(c, 330, sceneStroke(sceneSlate, 2, false, 0.8));
    drawSegments(under, sceneStroke(sceneSlate, 1.2, false, 0.4),
                 {680, 250, 990, 250, 1030, 250, 1340, 250, 1010, -80, 1010, 230, 1010, 270, 1010, 580});
  });
  const double a = 360 * frame.t;
  drawSector(canvas, c, 330, a - 90, 39, sceneFill(sceneCobalt, 0.1));
  drawSector(canvas, c, 330, a - 51, 37.4, sceneFill(sceneCobalt, 0.22));
  drawSector(canvas, c, 330, a - 13.6, 13.6, sceneFill(sceneAccent, 0.42));
  canvas.drawLine(c, c + 330 * QPointF(std::cos(radians(a)), std::sin(radians(a))), sceneStroke(sceneAccent, 3));
  drawDots(canvas, sceneFill(sceneInk),
           {1290, 225, 6, 1230, 140, 5.5, 1180, 190, 5, 1120, 110, 5, 1260, 180, 4.5, 1090, 160, 4.5});
  struct Echo {
    double alpha;
    std::vector<double> dots;
  };
  for (const Echo& echo :
       {Echo{0.8, {1160, 40, 4}}, Echo{0.7, {1050, 80, 4}}, Echo{0.55, {950, 30, 4}}, Echo{0.45, {880, 110, 4}},
        Echo{0.4, {800, 180, 4, 1310, 310, 5}}, Echo{0.35, {760, 300, 4, 1270, 400, 4.5}},
        Echo{0.3, {830, 400, 4, 930, 500, 4, 1060, 540, 4, 1180, 500, 4}}})
    drawDots(canvas, sceneFill(sceneInk, echo.alpha), echo.dots);
  canvas.drawCircle({1210, 250}, 5, sceneFill(sceneAmber));
  canvas.drawCircle({1300, 290}, 4.5, sceneFill(sceneAmber, 0.7));
  canvas.drawCircle({1140, 10}, 4, sceneFill(sceneAmber, 0.55));
}

void paintAfterHours(Canvas& canvas, const SceneFrame&) {
  const QPointF c(1000, 400);
  canvas.save();
  canvas.translate(40, 0);
  canvas.drawCircle(c, 280, sceneStroke(sceneSlate, 1.5, false, 0.6));
  canvas.drawCircle(c, 186, sceneStroke(sceneSlate, 1.2, false, 0.4));
  canvas.drawCircle(c, 92, sceneStroke(sceneSlate, 1.2, false, 0.3));
  drawSector(canvas, c, 280, -165, 75, sceneFill(sceneAmber, 0.12));
  canvas.drawPath(Path().moveTo(c).arcTo(around(c, 280), radians(-165), radians(75)), sceneStroke(sceneAmber, 3));
  drawSegments(canvas, sceneStroke(sceneSlate, 2, false, 0.8),
               {1000, 120, 1000, 104, 1280, 400, 1296, 400, 1000, 680, 1000, 696, 720, 400, 704, 400});
  drawDots(canvas, sceneFill(sceneInk, 0.3),
           {1120, 200,  4,   1210, 300,  4,   1180, 420,  4,    1230, 520, 4,    1100, 600, 4,   1010,
            640,  4,    900, 590,  4,    830, 500,  4,    1150, 340,  3.5, 1060, 520,  3.5, 960, 560,
            3.5,  1090, 290, 3.5,  1060, 170, 3.5,  1240, 430,  3.5,  800, 420,  3.5,  880, 640, 3.5});
  drawDots(canvas, sceneFill(sceneInk), {940, 180, 5,   880, 230, 5.5, 840, 300, 5, 900, 300, 4.5, 960, 240, 4.5,
                                         820, 360, 4.5, 920, 360, 4,   870, 170, 4, 980, 310, 4,   950, 140, 4});
  drawDots(canvas, sceneFill(sceneAmber), {800, 270, 5, 910, 210, 4.5, 860, 390, 4});
  canvas.restore();
}

void paintActiveHours(Canvas& canvas, const SceneFrame&) {
  const QPointF c(1000, 400);
  canvas.save();
  canvas.translate(70, 0);
  canvas.scale(0.92);
  canvas.translate(-80, 32);
  canvas.drawCircle(c, 300, sceneStroke(sceneSlate, 1.2, false, 0.5));
  canvas.drawCircle(c, 300, sceneStroke(sceneInk, 26, false, 0.22));
  canvas.drawCircle(c, 266, sceneStroke(sceneInk, 26, false, 0.38));
  canvas.drawCircle(c, 232, sceneStroke(sceneInk, 26, false, 0.55));
  drawOpenArc(canvas, c, 198, -90, 240.1, sceneStroke(sceneInk, 26));
  canvas.drawLine(c, {836, 492}, sceneStroke(sceneAmber, 4, true));
  canvas.drawCircle(c, 9, sceneFill(sceneAmber));
  drawSegments(canvas, sceneStroke(sceneSlate, 2, false, 0.8),
               {1000, 78, 1000, 60, 1322, 400, 1340, 400, 1000, 722, 1000, 740, 678, 400, 660, 400});
  canvas.restore();
}

void paintCadence(Canvas& canvas, const SceneFrame&) {
  static const std::map<int, std::vector<int>> kFilled{{0, {5, 17}}, {1, {9}},     {2, {4, 13}}, {4, {2, 12}},
                                                       {5, {7}},     {7, {3, 16}}, {9, {1, 19}}, {10, {13}}};
  // The grid in its order: each run of outlined cells between two lit ones is one outline drawn at many places.
  static const Path cell = Path().addRoundedRect({0, 0, 26, 14}, 2);
  const Paint outlined = sceneStroke(sceneSlate, 1.2);
  std::vector<QPointF> run;
  canvas.save();
  canvas.translate(628, 92);
  for (int r = 0; r < 12; ++r) {
    const auto row = kFilled.find(r);
    for (int c = 0; c < 20; ++c) {
      const bool lit = row != kFilled.end() && std::ranges::find(row->second, c) != row->second.end();
      if (!lit) {
        run.emplace_back(30.0 * c, 22.0 * r);
        continue;
      }
      canvas.drawPathAt(cell, run, outlined);
      run.clear();
      drawRoundedRect(canvas, 30.0 * c, 22.0 * r, 26, 14, 2, sceneFill(sceneInk, 0.88));
    }
  }
  canvas.drawPathAt(cell, run, outlined);
  drawSegments(canvas, sceneStroke(sceneSlate, 2, false, 0.7), {-16, -14, -16, 270, 612, -14, 612, 270});
  canvas.restore();
  withRotation(canvas, -6, 1105, 403, [&] { drawRoundedRect(canvas, 1092, 396, 26, 14, 2, sceneFill(sceneAmber)); });
}

void paintOneProject(Canvas& canvas, const SceneFrame&) {
  canvas.save();
  canvas.translate(720, 100);
  for (int i = 0; i <= 15; ++i)
    canvas.drawLine({0, 40.0 * i}, {500, 40.0 * i}, sceneStroke(sceneSlate, 1, false, 0.45));
  canvas.drawLine({0, -10}, {0, 610}, sceneStroke(sceneSlate, 2, false, 0.7));
  const auto block = [&](double x, int row, const Paint& paint) {
    drawRoundedRect(canvas, x, 40.0 * row + 12, 40, 16, 2, paint);
  };
  const Paint other = sceneFill(sceneMist, 0.7);
  for (const auto& [x, rows] : std::vector<std::pair<double, std::vector<int>>>{
           {90, {0, 1, 3}}, {160, {0, 2, 4, 5}}, {230, {1, 3}}, {300, {0, 2, 6}}, {370, {1, 4}}, {440, {0}}}) {
    for (const int row : rows) block(x, row, other);
  }
  for (int row = 0; row <= 13; ++row) block(20, row, sceneFill(sceneInk));
  block(20, 14, sceneFill(sceneAmber));
  canvas.restore();
}

void drawTag(Canvas& canvas, double d, bool highlighted) {
  drawRoundedRect(canvas, d, 0, 150, 90, 10, sceneFill(sceneFlare));
  canvas.drawRect(sides(d, 30, d + 150, 38), sceneFill(sceneNight, 0.5));
  canvas.drawCircle({d + 135, 68}, 7, highlighted ? sceneFill(sceneAmber) : sceneFill(sceneNight, 0.6));
  if (highlighted) {
    canvas.drawRect(sides(d + 14, 52, d + 74, 56), sceneFill(sceneNight, 0.5));
    canvas.drawRect(sides(d + 14, 64, d + 54, 68), sceneFill(sceneNight, 0.5));
  }
}

void paintAskedDays(Canvas& canvas, const SceneFrame&) {
  canvas.save();
  canvas.translate(820, 150);
  canvas.saveLayer(sides(60, 0, 210, 90), {.opacity = 0.55});
  drawTag(canvas, 60, false);
  canvas.restore();
  canvas.save();
  canvas.translate(0, 120);
  canvas.saveLayer(sides(30, 0, 180, 90), {.opacity = 0.75});
  drawTag(canvas, 30, false);
  canvas.restore();
  canvas.restore();
  canvas.save();
  canvas.translate(0, 260);
  canvas.scale(1.25);
  drawTag(canvas, 0, true);
  canvas.restore();
  canvas.drawLine({-40, 380}, {420, 380}, sceneStroke(sceneSlate, 2, false, 0.6));
  canvas.restore();
}

void paintRings(Canvas& canvas, QPointF center, double alpha) {
  for (const double radius : {150, 300, 450, 600})
    canvas.drawCircle(center, radius, sceneStroke(sceneSlate, 1.2, false, alpha));
}

void paintSky(Canvas& canvas, const SceneFrame&) { paintRings(canvas, {640, 400}, 0.18); }
void paintBand(Canvas& canvas, const SceneFrame&) { paintRings(canvas, {640, 420}, 0.12); }

}  // namespace

RevealScenePtr stillRevealScene(RevealSceneId id) {
  using enum RevealSceneId;
  static const std::map<RevealSceneId, RevealScenePtr> scenes{
      {film, std::make_shared<FilmScene>()},
      {sky, std::make_shared<StillScene>(sky, paintSky)},
      {band, std::make_shared<StillScene>(band, paintBand)},
      {window, std::make_shared<StillScene>(window, paintWindow)},
      {cadence, std::make_shared<StillScene>(cadence, paintCadence)},
      {editDays, std::make_shared<StillScene>(editDays, paintEditDays)},
      {activeHours, std::make_shared<StillScene>(activeHours, paintActiveHours)},
      {afterHours, std::make_shared<StillScene>(afterHours, paintAfterHours)},
      {longestStretch, std::make_shared<StillScene>(longestStretch, paintLongestStretch)},
      {evenings, std::make_shared<StillScene>(evenings, paintEvenings)},
      {oneProject, std::make_shared<StillScene>(oneProject, paintOneProject)},
      {askedDays, std::make_shared<StillScene>(askedDays, paintAskedDays)},
      {crossing, std::make_shared<StillScene>(crossing, paintCrossing)},
      {closing, std::make_shared<StillScene>(closing, paintClosing)},
  };
  const auto found = scenes.find(id);
  return found == scenes.end() ? nullptr : found->second;
}

}  // namespace tavi
