#include "app/design/scenes/reveal/data_scenes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/design/charts/bird_constellation.h"
#include "ui/text/text_painter.h"

namespace tavi {
namespace {

constexpr int kHeaviestBlocks = 38;
constexpr int kBoardRows = 7;
constexpr int kBoardFlaps = 16;

void appendList(std::vector<double>& props, const auto& list) {
  props.push_back(double(list.size()));
  for (const auto value : list) props.push_back(double(value));
}

QPointF polar(QPointF center, double radius, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return center + radius * QPointF(std::cos(a), std::sin(a));
}

QRectF around(QPointF center, double radius) { return {center - QPointF(radius, radius), QSizeF(2, 2) * radius}; }

constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180; }

void drawRing(Canvas& canvas, QPointF center, double radius, const Paint& paint) {
  canvas.drawCircle(center, radius, paint);
}

void drawOpenArc(Canvas& canvas, QPointF center, double radius, double startDegrees, double sweepDegrees,
                 const Paint& paint) {
  canvas.drawArc(around(center, radius), radians(startDegrees), radians(sweepDegrees), paint);
}

}  // namespace

std::vector<double> HeaviestDayScene::sceneProps() const {
  std::vector<double> props;
  appendList(props, dayValues);
  props.push_back(heaviestIndex);
  return props;
}

std::shared_ptr<const HeaviestDayScene> buildHeaviestDayScene(const std::map<Date, std::int64_t>& valueByDay,
                                                              std::optional<Date> heaviest,
                                                              std::optional<Date> rangeStart,
                                                              std::optional<Date> rangeEnd) {
  if (!heaviest) return nullptr;
  auto scene = std::make_shared<HeaviestDayScene>();
  const Date monday = heaviest->weekStart();
  for (int i = 0; i < 7; ++i) {
    const Date day = monday.plusDays(i);
    if ((rangeStart && day < *rangeStart) || (rangeEnd && day > *rangeEnd)) continue;
    if (day == *heaviest) scene->heaviestIndex = int(scene->dayValues.size());
    const auto found = valueByDay.find(day);
    scene->dayValues.push_back(found == valueByDay.end() ? 0 : found->second);
  }
  return scene;
}

void HeaviestDayScene::paintScene(Canvas& canvas, const SceneFrame&) const {
  if (dayValues.empty()) return;
  const std::int64_t most = std::ranges::max(dayValues);
  const int days = int(dayValues.size());
  canvas.save();
  canvas.translate(720, 110);
  const Paint grid = sceneStroke(sceneSlate, 2, false, 0.6);
  for (int i = 0; i <= days; ++i) canvas.drawLine({70.0 * i, 0}, {70.0 * i, 580}, grid);
  canvas.drawLine({0, 580}, {70.0 * days, 580}, grid);
  for (int i = 0; i < days; ++i) {
    const std::int64_t value = dayValues[i];
    const int count =
        most <= 0 || value <= 0 ? 0 : std::max(1, int(std::lround(double(value) / double(most) * kHeaviestBlocks)));
    const Paint block = sceneFill(i == heaviestIndex ? sceneInk : sceneMist);
    for (int j = 0; j < count; ++j) drawRoundedRect(canvas, 70.0 * i + 8, 520 - 14.0 * j, 54, 10, 1.5, block);
  }
  if (heaviestIndex >= 0 && heaviestIndex < days) {
    const double x = 70.0 * heaviestIndex + 8;
    const auto tumble = [&](double left, double top, double degrees, Color color) {
      withRotation(canvas, degrees, left + 27, top + 5,
                   [&] { drawRoundedRect(canvas, left, top, 54, 10, 1.5, sceneFill(color)); });
    };
    tumble(x - 2, -14, -4, sceneInk);
    tumble(x + 4, -30, 5, sceneInk);
    tumble(x - 4, -48, -9, sceneAmber);
  }
  canvas.restore();
}

std::vector<double> ProjectsScene::sceneProps() const {
  std::vector<double> props;
  appendList(props, shares);
  return props;
}

void ProjectsScene::paintScene(Canvas& canvas, const SceneFrame&) const {
  std::vector<int> counts;
  for (std::size_t r = 0; r < shares.size() && r < kBoardRows; ++r)
    counts.push_back(std::clamp(int(std::lround(std::clamp(shares[r], 0.0, 1.0) * kBoardFlaps)), 1, kBoardFlaps));
  canvas.save();
  canvas.translate(700, 150);
  drawRoundedRect(canvas, -24, -24, 560, 548, 8, sceneFill(sceneNight));
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardFlaps; ++c) {
      const bool lit = r < int(counts.size()) && c < counts[r];
      drawRoundedRect(canvas, 32.0 * c, 72.0 * r, 28, 56, 2, sceneFill(lit ? sceneInk : scenePlum));
    }
  }
  if (!counts.empty() && counts.front() < kBoardFlaps)
    drawRoundedRect(canvas, 32.0 * counts.front(), 0, 28, 28, 2, sceneFill(sceneAmber));
  for (int r = 0; r < kBoardRows; ++r)
    canvas.drawLine({0, 72.0 * r + 28}, {508, 72.0 * r + 28}, sceneStroke(sceneNight, 2));
  canvas.restore();
}

void StoresScene::paintScene(Canvas& canvas, const SceneFrame& frame) const {
  const int n = std::clamp(storeCount, 2, 5);
  const QPointF c(1010, 400);
  canvas.save();
  canvas.translate(90, 0);
  const double x0 = frame.visibleRect.left() - 110;
  drawRing(canvas, c, 180, sceneStroke(sceneSlate, 2, false, 0.7));
  drawRing(canvas, c, 118, sceneStroke(sceneSlate, 1.2, false, 0.45));
  drawRing(canvas, c, 56, sceneStroke(sceneSlate, 1.2, false, 0.35));
  const auto stream = [&](double y, Color color, double width, const std::function<void(ScenePathBuilder&)>& rest) {
    ScenePathBuilder path;
    path.moveTo(x0, y).lineTo(-140, y);
    rest(path);
    canvas.drawPath(path.path(), sceneStroke(color, width, true));
  };
  stream(210, sceneInk, 11, [](ScenePathBuilder& p) {
    p.cubicTo(20, 210, 80, 150, 220, 150).smoothCubicTo(420, 290, 550, 290).smoothCubicTo(700, 220, 832, 372);
  });
  stream(470, sceneAccent, 7.5, [](ScenePathBuilder& p) {
    p.cubicTo(-20, 470, 20, 420, 130, 420)
        .smoothCubicTo(280, 530, 380, 530)
        .smoothCubicTo(520, 440, 600, 440)
        .smoothCubicTo(760, 470, 836, 400);
  });
  if (n >= 3) {
    stream(620, sceneAmber, 5, [](ScenePathBuilder& p) {
      p.cubicTo(-50, 620, -20, 580, 60, 580)
          .smoothCubicTo(170, 660, 250, 660)
          .smoothCubicTo(370, 580, 450, 580)
          .smoothCubicTo(570, 660, 640, 660)
          .smoothCubicTo(790, 600, 838, 428);
    });
  }
  if (n >= 4) {
    stream(340, sceneMist, 4, [](ScenePathBuilder& p) {
      p.cubicTo(-30, 340, 40, 300, 150, 300).smoothCubicTo(330, 380, 440, 380).smoothCubicTo(640, 330, 832, 388);
    });
  }
  if (n >= 5) {
    stream(545, sceneSlate, 3.5, [](ScenePathBuilder& p) {
      p.cubicTo(-10, 545, 40, 505, 140, 505).smoothCubicTo(300, 585, 420, 585).smoothCubicTo(700, 520, 836, 414);
    });
  }
  canvas.drawCircle({834, 400}, 13, sceneFill(sceneInk));
  canvas.drawLine({834, 400}, c, sceneStroke(sceneInk, 4, false, 0.9));
  canvas.drawCircle(c, 8, sceneFill(sceneInk));
  drawOpenArc(canvas, c, 180, -90, 240, sceneStroke(sceneInk, 10, false, 0.9));
  drawOpenArc(canvas, c, 118, -90, 119.6, sceneStroke(sceneAccent, 7.5));
  if (n >= 3) drawOpenArc(canvas, c, 56, -90, 135, sceneStroke(sceneAmber, 5));
  if (n >= 4) drawOpenArc(canvas, c, 87, -90, 100, sceneStroke(sceneMist, 4));
  if (n >= 5) drawOpenArc(canvas, c, 149, -90, 70, sceneStroke(sceneSlate, 3.5));
  canvas.restore();
}

void ReceiptScene::paintScene(Canvas& canvas, const SceneFrame&) const {
  const int n = std::clamp(count, 1, 4);
  const QPointF origin;
  canvas.save();
  canvas.translate(1060, 400);
  drawRing(canvas, origin, 130, sceneStroke(sceneInk, 2.5, false, 0.8));
  canvas.drawCircle(origin, 8, sceneFill(sceneInk));
  const Color colors[] = {sceneInk, sceneAccent, sceneAmber, sceneMist};
  for (int i = 0; i < n; ++i) {
    const double s = n == 1 ? 0 : 20 - 40.0 * i / (n - 1);
    const QPointF inner = polar(origin, 130, 180 + s), outer = polar(origin, 318, 180 + 1.25 * s);
    canvas.drawLine(outer, inner, sceneStroke(colors[i], 6, true));
    canvas.drawCircle(inner, 7, sceneFill(colors[i]));
  }
  if (sent) {
    canvas.drawLine({130, 0}, {250, 0}, sceneStroke(sceneInk, 3, true));
    canvas.drawCircle({186, 0}, 6, sceneFill(sceneInk));
  } else {
    canvas.drawPath(dashPath(Path().moveTo(130, 0).lineTo(250, 0), 4, 12), sceneStroke(sceneSlate, 3, true));
    canvas.drawLine({186, -28}, {186, 28}, sceneStroke(sceneInk, 5, true));
  }
  canvas.restore();
}

void ErasScene::paintScene(Canvas& canvas, const SceneFrame&) const {
  canvas.save();
  canvas.translate(680, 0);
  for (const double x : {150, 300, 450, 600})
    canvas.drawPath(dashPath(Path().moveTo(x, 60).lineTo(x, 740), 6, 8), sceneStroke(sceneSlate, 1.5, false, 0.55));
  canvas.drawRect(QRectF(QPointF(0, 60), QPointF(150, 740)), sceneFill(sceneInk, 0.05));
  if (hasLaterEra) canvas.drawRect(QRectF(QPointF(450, 60), QPointF(600, 740)), sceneFill(sceneAccent, 0.1));
  canvas.translate(0, -150);
  const Paint faint = sceneStroke(sceneMist, 7, true, 0.55);
  const auto piece = [&](QPointF from, QPointF c1, QPointF c2, QPointF to, const Paint& paint) {
    canvas.drawPath(Path().moveTo(from).cubicTo(c1, c2, to), paint);
  };
  piece({-60, 520}, {20, 500}, {80, 420}, {150, 400}, sceneStroke(sceneInk, 7, true));
  piece({150, 400}, {220, 380}, {240, 300}, {300, 290}, faint);
  piece({300, 290}, {360, 280}, {400, 330}, {450, 330}, faint);
  piece({450, 330}, {510, 330}, {560, 240}, {600, 200}, hasLaterEra ? sceneStroke(sceneAccent, 7, true) : faint);
  canvas.drawCircle({150, 400}, 9, sceneFill(sceneInk));
  if (hasLaterEra) {
    drawDots(canvas, sceneFill(sceneAccent), {450, 330, 9, 600, 200, 9});
  } else {
    drawDots(canvas, sceneFill(sceneMist), {450, 330, 6, 600, 200, 6});
  }
  canvas.drawCircle({300, 290}, 6, sceneFill(sceneMist));
  canvas.restore();
}

void ChronotypeBirdScene::paintScene(Canvas& canvas, const SceneFrame&) const {
  struct Entry {
    const Constellation* figure;
    QString label;
    std::optional<ChronotypeBird> bird;
  };
  using enum ChronotypeBird;
  const Entry entries[] = {
      {&constellationOf(lark), kChronotypeBirds.label(lark), lark},
      {&constellationOf(hummingbird), kChronotypeBirds.label(hummingbird), hummingbird},
      {&constellationOf(owl), kChronotypeBirds.label(owl), owl},
      {&constellationOf(nightjar), kChronotypeBirds.label(nightjar), nightjar},
      {&neutralConstellation(), "Swift", std::nullopt},
  };
  for (int i = 0; i < 5; ++i) {
    const Entry& entry = entries[i];
    const bool kept = entry.bird && entry.bird == bird;
    const double top = 70 + 136.0 * i;
    const auto place = [&](QPointF star) { return QPointF(1050 + star.x() / 100 * 180, top + star.y() / 100 * 100); };
    const Paint edge = kept ? sceneStroke(sceneAccent, 2, true) : sceneStroke(sceneSlate, 1, false, 0.45);
    for (const auto& [a, b] : entry.figure->links)
      canvas.drawLine(place(entry.figure->stars[a]), place(entry.figure->stars[b]), edge);
    for (std::size_t s = 0; s < entry.figure->stars.size(); ++s) {
      const double radius = (s == 0 ? 3.6 : 2.6) * (kept ? 1.5 : 1);
      canvas.drawCircle(place(entry.figure->stars[s]), radius, sceneFill(kept ? sceneAccent : sceneSlate));
    }
    const TextPainter label(
        entry.label, {.family = FontFamily::mono, .size = 12, .height = 1.0, .color = kept ? sceneAccent : sceneMist});
    label.paint(canvas, {1050 + (180 - label.width()) / 2, top + 110});
  }
}

}  // namespace tavi
