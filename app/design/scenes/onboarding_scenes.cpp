#include "app/design/scenes/onboarding_scenes.h"

#include <numbers>

#include "app/design/scenes/craft.h"
#include "ui/paint/canvas.h"

namespace tavi {
namespace {

using std::numbers::pi;
using Palette = OnboardingScenePalette;

constexpr double kLineWidth = 1.5;
constexpr double kNoseUp = -pi / 2;

void fillRect(Canvas& canvas, double left, double top, double right, double bottom, Color color, double radius = 0) {
  canvas.drawRoundedRect(rectFromEdges(left, top, right, bottom), radius, filled(color));
}

void fillPolygon(Canvas& canvas, const std::vector<QPointF>& corners, Color color) {
  canvas.drawPath(Path::polygon(corners), filled(color));
}

struct ParkedCraft {
  Craft craft;
  QPointF position;
  double scale;
};

void drawCraft(Canvas& canvas, const ParkedCraft& parked, const Paint& paint, double angle = 0) {
  canvas.save();
  canvas.translate(parked.position);
  canvas.rotate(angle);
  canvas.scale(parked.scale);
  canvas.drawPath(craftPath(parked.craft), paint);
  canvas.restore();
}

void paintTowerLights(Canvas& canvas, const Palette& palette) {
  fillRect(canvas, 0, 760, 300, 800, palette.structure);
  fillRect(canvas, 36, 704, 148, 760, palette.mass);
  fillPolygon(canvas, {{176, 760}, {224, 760}, {216, 330}, {184, 330}}, palette.mass);
  fillPolygon(canvas, {{150, 330}, {250, 330}, {262, 250}, {138, 250}}, palette.structure);
  fillRect(canvas, 146, 262, 254, 306, palette.accentWash);
  fillRect(canvas, 146, 262, 180, 306, palette.amber);
  fillRect(canvas, 183, 262, 217, 306, palette.amber.withAlpha(0.45));
  fillPolygon(canvas, {{142, 250}, {258, 250}, {244, 222}, {156, 222}}, palette.mass);
  fillRect(canvas, 198, 150, 202, 222, palette.faint);
  canvas.drawCircle({200, 144}, 6, filled(palette.beacon));
  for (const double x : {24, 74, 124, 262}) canvas.drawCircle({x, 752}, 3, filled(palette.accent));
}

void paintApronStands(Canvas& canvas, const Palette& palette) {
  struct Stand {
    double scale;
    double y;
    Craft craft;
  };
  constexpr Stand kStands[]{
      {0.5, 120, Craft::light}, {0.8, 270, Craft::f16}, {1.15, 450, Craft::f35}, {1.6, 660, Craft::airliner}};
  fillRect(canvas, 270, 0, 300, 800, palette.structure);
  fillRect(canvas, 270, 0, 275, 800, palette.accentWash);
  for (const auto [scale, y, craft] : kStands) {
    canvas.drawLine({40, y}, {260 - 100 * scale, y}, stroked(palette.line, kLineWidth));
    fillRect(canvas, 262, y - 2, 270, y + 2, palette.accent);
    drawCraft(canvas, {craft, {260 - 50 * scale, y}, scale}, filled(palette.detail));
  }
}

void paintFlightLine(Canvas& canvas, const Palette& palette, bool joined) {
  constexpr ParkedCraft kParked[]{{Craft::f35, {220, 140}, 0.7},
                                  {Craft::f16, {205, 270}, 0.7},
                                  {Craft::light, {175, 530}, 0.55},
                                  {Craft::airliner, {160, 660}, 0.85}};
  const Paint line = stroked(palette.line, kLineWidth);
  canvas.drawLine({284, 60}, {284, 740}, line);
  for (const ParkedCraft& parked : kParked) {
    canvas.drawLine(parked.position + QPointF(-60, 50), parked.position + QPointF(60, 50), line);
    drawCraft(canvas, parked, filled(palette.detail), kNoseUp);
  }
  canvas.drawLine({130, 450}, {250, 450}, line);
  if (joined) {
    drawCraft(canvas, {Craft::airliner, {190, 400}, 0.75}, stroked(palette.accent, 2, Cap::butt, Join::round), kNoseUp);
  } else {
    canvas.drawLine({190, 450}, {190, 366}, line);
    canvas.drawLine({176, 362}, {204, 362}, stroked(palette.line, 3));
  }
}

void paintTailNumber(Canvas& canvas, const Palette& palette) {
  fillRect(canvas, 0, 772, 300, 800, palette.mass);
  fillPolygon(canvas, {{40, 694}, {300, 640}, {300, 760}, {40, 742}}, palette.mass);
  fillPolygon(canvas, {{150, 671}, {250, 650}, {290, 300}, {238, 300}}, palette.structure);
  fillPolygon(canvas, {{206, 470}, {271, 470}, {264, 530}, {189, 530}}, palette.accentWash);
  fillPolygon(canvas, {{96, 676}, {196, 660}, {186, 640}, {84, 662}}, palette.mass);
  for (int i = 0; i < 4; ++i) fillRect(canvas, 196 + 22 * i, 694 - 4 * i, 212 + 22 * i, 716 - 4 * i, palette.detail);
  canvas.drawCircle({264, 292}, 6, filled(palette.beacon));
}

void paintChecklist(Canvas& canvas, const Palette& palette) {
  constexpr std::array kBarWidths{90, 70, 96, 60, 84, 74, 90};
  constexpr int kCurrentRow = 4;
  fillRect(canvas, 0, 772, 300, 800, palette.mass);
  fillRect(canvas, 100, 200, 276, 630, palette.mass, 8);
  fillRect(canvas, 158, 184, 218, 214, palette.structure, 6);
  for (int row = 0; row < std::ssize(kBarWidths); ++row) {
    const double top = 240 + 52 * row;
    const bool open = row > kCurrentRow;
    const Paint box =
        open ? stroked(palette.line, kLineWidth) : filled(row == kCurrentRow ? palette.amber : palette.detail);
    canvas.drawRoundedRect({118, top, 18, 18}, 3, box);
    fillRect(canvas, 150, top + 4, 150 + kBarWidths[row], top + 14, open ? palette.structure : palette.faint, 2);
  }
}

constexpr QPointF kTower{226, 640};

void drawPerimeter(Canvas& canvas, const Palette& palette) {
  constexpr double kRadius = 66;
  constexpr double kDash = 5 / kRadius;
  constexpr double kPitch = 12 / kRadius;
  const QRectF ring = rectFromCenter(kTower, 2 * kRadius, 2 * kRadius);
  for (double angle = 0; angle < 2 * pi - kDash; angle += kPitch) {
    canvas.drawArc(ring, angle, kDash, stroked(palette.line, kLineWidth));
  }
  canvas.drawCircle(kTower, 36, stroked(palette.line.faded(0.5)));
  fillRect(canvas, 221, 634, 231, 654, palette.structure);
  fillRect(canvas, 216, 625.5, 236, 634.5, palette.structure);
}

void drawExitLine(Canvas& canvas, const Palette& palette, std::size_t switchesOn) {
  constexpr double kGate = 562;
  const double x = kTower.x();
  if (switchesOn > 0) {
    canvas.drawLine({x, kGate}, {x, 512 - 40.0 * (switchesOn - 1)}, stroked(palette.amber.withAlpha(0.6), kLineWidth));
    return;
  }
  for (double y = kGate; y > 310; y -= 12) canvas.drawLine({x, y}, {x, y - 3}, stroked(palette.line.faded(0.5)));
}

void paintTowerPerimeter(Canvas& canvas, const Palette& palette, const std::set<ConsentSwitch>& switchesOn) {
  using enum ConsentSwitch;
  constexpr std::pair<ConsentSwitch, QPointF> kRingPlaces[]{{sync, {191, 605}},    {coach, {261, 605}},
                                                            {journal, {276, 644}}, {history, {251, 683}},
                                                            {usage, {201, 683}},   {benchmark, {176, 644}}};
  drawPerimeter(canvas, palette);
  drawExitLine(canvas, palette, switchesOn.size());
  int outside = 0;
  for (const auto& [consent, place] : kRingPlaces) {
    if (switchesOn.contains(consent)) {
      canvas.drawCircle({kTower.x(), 536 - 40.0 * outside++}, 6, filled(palette.amber));
    } else {
      canvas.drawCircle(place, 5, filled(palette.structure));
    }
  }
}

}  // namespace

OnboardingScenePainter onboardingScenePainterFor(OnboardingScene scene, const OnboardingScenePalette& palette,
                                                 const OnboardingSceneOptions& options) {
  const auto paintScene = [=](Canvas& canvas) {
    switch (scene) {
      case OnboardingScene::towerLights: return paintTowerLights(canvas, palette);
      case OnboardingScene::apronStands: return paintApronStands(canvas, palette);
      case OnboardingScene::flightLine: return paintFlightLine(canvas, palette, options.joined);
      case OnboardingScene::tailNumber: return paintTailNumber(canvas, palette);
      case OnboardingScene::checklist: return paintChecklist(canvas, palette);
      case OnboardingScene::towerPerimeter: return paintTowerPerimeter(canvas, palette, options.switchesOn);
    }
  };
  return {paintScene, options.insets};
}

}  // namespace tavi
