#include "app/design/reveal/sky_chart.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "ui/animation/curve.h"
#include "ui/paint/discs.h"
#include "ui/paint/lines.h"
#include "ui/text/text_painter.h"

namespace tavi {
namespace {

constexpr Color kGround{0xFF020210};
constexpr Color kInk{0xFFECECEF};
constexpr Color kLate{0xFFFFAE00};
constexpr Color kLabel{0xFFA6A6AE};
constexpr Color kUnnamed{0xFF4C7DFF};
constexpr Color kBlurred{0xFF6C6C75};
constexpr double kLeft = 56, kTop = 24, kRight = 28, kBottom = 46, kEditRow = 15;
constexpr double kLabelSigma = 5.5;
constexpr double kLinesFrom = 0.6;
constexpr double kLateHour = 19;
constexpr double kSwayReach = 0.175;
// Stands for every named label on a card that leaves the machine: as wide as a middling name.
const QString kWithheldLabel = QStringLiteral("PROJECT NAME");

TextStyle labelStyle(Color color, double size = 9) {
  return {.family = FontFamily::mono, .size = size, .color = color};
}

double plotWidth(QSizeF size) { return size.width() - kLeft - kRight; }
double plotHeight(QSizeF size) { return size.height() - kTop - kBottom - kEditRow; }

struct PlacedLabel {
  const SkyConstellation* constellation;
  QRectF box;
  QPointF centre;
};

bool overlaps(const QRectF& a, const QRectF& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// A label drawn through the blur, kept for its text and pixel scale: the film sways the sky each frame, and the blur
// costs far more than copying the picture it leaves.
QImage blurredLabel(const QString& label, double scale) {
  constexpr std::size_t kKept = 64;
  static std::mutex guard;
  static std::map<std::pair<QString, double>, QImage> kept;
  const std::pair key(label, scale);
  const std::scoped_lock lock(guard);
  if (const auto found = kept.find(key); found != kept.end()) return found->second;
  if (kept.size() >= kKept) kept.clear();
  const TextPainter text(label, labelStyle(kBlurred.withAlpha(0.7)));
  const double margin = 4 * kLabelSigma;
  const QSizeF size = text.size() + QSizeF(2 * margin, 2 * margin);
  return kept[key] = paintImage(size, scale, [&](Canvas& canvas) {
           canvas.saveLayer(QRectF({0, 0}, size), {.blur = kLabelSigma});
           text.paint(canvas, {margin, margin});
           canvas.restore();
         });
}

// Where stars go on one canvas: the constants of the rise and the sway, worked out once for all of them.
class StarPlaces {
 public:
  StarPlaces(double reveal, double sway, QSizeF size)
      : reveal_(reveal),
        sway_(sway),
        width_(plotWidth(size)),
        height_(plotHeight(size)),
        centre_(kLeft + width_ / 2, kTop + (size.height() - kTop - kBottom) / 2),
        cos_(std::cos(sway)),
        sin_(std::sin(sway)) {}

  QPointF at(double x, double hour, double depth) const {
    const double px = kLeft + x * width_;
    const double bottom = kTop + height_;
    const double target = kTop + (hour - kSkyFirstHour) / (kSkyLastHour - kSkyFirstHour) * height_;
    const double py = bottom * (1 - reveal_) + target * reveal_;
    if (sway_ == 0) return {px, py};
    const double z = depth * 0.18 * width_, focal = 1.6 * width_, dx = px - centre_.x();
    const double turnedX = dx * cos_ + z * sin_;
    const double turnedZ = -dx * sin_ + z * cos_;
    const double scale = focal / (focal + turnedZ - z);
    return {centre_.x() + turnedX * scale, centre_.y() + (py - centre_.y()) * scale};
  }

 private:
  double reveal_, sway_, width_, height_;
  QPointF centre_;
  double cos_, sin_;
};

double depthOf(const SkyLayout* layout, const std::optional<QString>& projectKey) {
  if (!projectKey || !layout) return 0;
  const auto found = layout->projectDepth.find(*projectKey);
  return found != layout->projectDepth.end() ? found->second : 0;
}

}  // namespace

double skySway(double repeatingValue) { return (Curve::easeInOut(repeatingValue) * 2 - 1) * kSwayReach; }

QPointF SkyPainter::starOffset(double x, double hour, const std::optional<QString>& projectKey, QSizeF size) const {
  return StarPlaces(reveal, sway, size).at(x, hour, sway == 0 ? 0 : depthOf(layout.get(), projectKey));
}

void SkyPainter::operator()(Canvas& canvas, QSizeF size) const {
  static const SkyLayout kEmpty;
  const SkyLayout& sky = layout ? *layout : kEmpty;
  const double width = size.width(), plotBottom = kTop + plotHeight(size);
  canvas.drawRect(QRectF({0, 0}, size), filled(kGround));

  const StarPlaces places(reveal, sway, size);
  std::vector<QPointF> at;
  at.reserve(sky.stars.size());
  // Depth matters only to the sway; a run of stars of one project looks it up once.
  const std::optional<QString>* lastKey = nullptr;
  double depth = 0;
  for (const SkyStar& star : sky.stars) {
    if (sway != 0 && (!lastKey || *lastKey != star.projectKey)) {
      lastKey = &star.projectKey;
      depth = depthOf(&sky, star.projectKey);
    }
    at.push_back(places.at(star.x, star.hour, depth));
  }
  if (reveal > kLinesFrom && !sky.edges.empty()) {
    std::vector<QLineF> lines;
    lines.reserve(sky.edges.size());
    for (const SkyEdge& edge : sky.edges) lines.emplace_back(at[edge.from], at[edge.to]);
    drawLines(canvas, lines, {.color = kInk.withAlpha((reveal - kLinesFrom) / (1 - kLinesFrom) * 0.07), .width = 0.7});
  }
  std::vector<Disc> discs;
  discs.reserve(sky.stars.size());
  for (std::size_t i = 0; i < sky.stars.size(); ++i) {
    const SkyStar& star = sky.stars[i];
    discs.push_back({at[i], star.radius, star.late ? kLate.withAlpha(0.55) : kInk.withAlpha(0.75)});
  }
  drawDiscs(canvas, discs);
  if (reveal < 1) return;

  const TextStyle plain = labelStyle(kLabel);
  if (!sky.editDays.empty()) {
    const double rowTop = plotBottom + 12;
    for (const double x : sky.editDays)
      canvas.drawRect(QRectF(kLeft + x * plotWidth(size) - 1, rowTop, 2, 3), filled(kInk.withAlpha(0.3)));
    TextPainter("EDIT DAYS · NO SESSION", plain).paint(canvas, {6, rowTop + 9});
  }
  const double lateY = kTop + plotHeight(size) * (kLateHour - kSkyFirstHour) / (kSkyLastHour - kSkyFirstHour);
  Path dashes;
  for (double x = kLeft; x < width - kRight; x += 7) dashes.moveTo(x, lateY).lineTo(x + 2, lateY);
  canvas.drawPath(dashes, stroked(kLate.withAlpha(0.14), 0.7));
  TextPainter("7 PM", plain).paint(canvas, {6, lateY - 5});
  const TextStyle small = labelStyle(kLabel.withAlpha(0.75), 7.5);
  TextPainter("5 AM", plain).paint(canvas, {6, 17});
  TextPainter("& EARLIER", small).paint(canvas, {6, 29});
  TextPainter("11 PM", plain).paint(canvas, {6, plotBottom - 15});
  TextPainter("& LATER", small).paint(canvas, {6, plotBottom - 4});

  // Labels, top first, each pushed below those it would overlap.
  const auto shownText = [&](const SkyConstellation& constellation) {
    return names == SkyNames::withheld && !constellation.unnamed ? kWithheldLabel : constellation.label;
  };
  struct Candidate {
    const SkyConstellation* constellation;
    QPointF anchor;
    double width;
  };
  std::vector<Candidate> candidates;
  for (const SkyConstellation& constellation : sky.constellations) {
    candidates.push_back({&constellation,
                          starOffset(constellation.x, constellation.hour, constellation.projectKey, size),
                          TextPainter(shownText(constellation), plain).width()});
  }
  std::ranges::stable_sort(candidates, {}, [](const Candidate& c) { return c.anchor.y(); });
  const double lowest = plotBottom - 12;
  std::vector<PlacedLabel> placed;
  for (const Candidate& candidate : candidates) {
    const double half = candidate.width / 2;
    const double x = std::clamp(candidate.anchor.x(), kLeft + half, std::max(kLeft + half, width - kRight - half));
    double y = candidate.anchor.y();
    const auto boxAt = [&](double top) { return QRectF(QPointF(x - half - 5, top), QPointF(x + half + 5, top + 12)); };
    for (std::size_t attempt = 0; attempt <= placed.size(); ++attempt) {
      double pushTo = -1;
      for (const PlacedLabel& other : placed) {
        if (overlaps(boxAt(y), other.box)) pushTo = std::max(pushTo, other.box.bottom());
      }
      if (pushTo < 0) break;
      y = pushTo;
    }
    if (y > lowest) y = std::max(candidate.anchor.y(), lowest);
    placed.push_back({candidate.constellation, boxAt(y), {x, y}});
  }
  for (const PlacedLabel& label : placed) {
    const SkyConstellation& constellation = *label.constellation;
    if (constellation.unnamed) {
      TextPainter(constellation.label, labelStyle(kUnnamed)).paint(canvas, label.centre, Alignment::center);
    } else if (names == SkyNames::shown) {
      TextPainter(constellation.label, plain).paint(canvas, label.centre, Alignment::center);
    } else {
      const double scale = canvas.pixelScale();
      const QImage picture = blurredLabel(shownText(constellation), scale);
      const QSizeF size = QSizeF(picture.size()) / scale;
      // On whole device pixels, so that the picture is copied as it was drawn.
      const QPointF corner = label.centre - QPointF(size.width(), size.height()) / 2;
      const QPointF snapped(std::round(corner.x() * scale) / scale, std::round(corner.y() * scale) / scale);
      canvas.drawImage(picture, QRectF(snapped, size), false);
    }
  }
}

}  // namespace tavi
