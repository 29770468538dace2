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

constexpr double kLabelHeight = 12, kLabelSideRoom = 5, kLabelCorner = 3, kLabelBacking = 0.75;
// How far a label keeps from a stars' centre, and how far from its own it may go.
constexpr double kCentreClearance = 4, kLabelReach = 4 * kLabelHeight;

// The text a label stands in for.
const QString& shownText(const SkyConstellation& constellation, SkyNames names) {
  return names == SkyNames::withheld && !constellation.unnamed ? kWithheldLabel : constellation.label;
}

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

std::vector<SkyLabelPlace> SkyPainter::labelPlaces(QSizeF size) const {
  if (!layout) return {};
  const QRectF plot(QPointF(kLeft, kTop), QPointF(size.width() - kRight, kTop + plotHeight(size)));
  const TextStyle style = labelStyle(kLabel);
  struct Candidate {
    const SkyConstellation* constellation;
    QPointF anchor;
  };
  std::vector<Candidate> bySize;
  std::vector<QRectF> centres;
  for (const SkyConstellation& constellation : layout->constellations) {
    const QPointF at = starOffset(constellation.x, constellation.hour, constellation.projectKey, size);
    bySize.push_back({&constellation, at});
    centres.push_back(
        QRectF(at, at).adjusted(-kCentreClearance, -kCentreClearance, kCentreClearance, kCentreClearance));
  }
  // Projects of one size go top first, then left first, so that where each label goes follows from the stars alone,
  // and a card that withholds the names is the same picture whatever they are.
  std::ranges::stable_sort(bySize, [](const Candidate& a, const Candidate& b) {
    const std::size_t sizeA = a.constellation->members.size(), sizeB = b.constellation->members.size();
    if (sizeA != sizeB) return sizeA > sizeB;
    if (a.anchor.y() != b.anchor.y()) return a.anchor.y() < b.anchor.y();
    return a.anchor.x() < b.anchor.x();
  });

  std::vector<SkyLabelPlace> placed;
  const auto isFree = [&](const QRectF& box) {
    return plot.contains(box) && std::ranges::none_of(centres, [&](const QRectF& c) { return overlaps(box, c); }) &&
           std::ranges::none_of(placed, [&](const SkyLabelPlace& other) { return overlaps(box, other.box); });
  };
  for (const auto& [constellation, anchor] : bySize) {
    const double half = TextPainter(shownText(*constellation, names), style).width() / 2 + kLabelSideRoom;
    const double x = std::clamp(anchor.x(), plot.left() + half, std::max(plot.left() + half, plot.right() - half));
    // Just above the centre, then just below, then a line further each way.
    for (double reach = kCentreClearance; reach <= kLabelReach; reach += kLabelHeight) {
      const QRectF above(QPointF(x - half, anchor.y() - reach - kLabelHeight), QPointF(x + half, anchor.y() - reach));
      const QRectF below = above.translated(0, 2 * reach + kLabelHeight);
      const QRectF* free = isFree(above) ? &above : isFree(below) ? &below : nullptr;
      if (!free) continue;
      placed.push_back({constellation, *free});
      break;
    }
  }
  return placed;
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

  for (const SkyLabelPlace& label : labelPlaces(size)) {
    const SkyConstellation& constellation = *label.constellation;
    const QPointF centre = label.box.center();
    // On the ground's colour, so that the stars behind do not break the letters up.
    canvas.drawRoundedRect(label.box, kLabelCorner, filled(kGround.withAlpha(kLabelBacking)));
    if (constellation.unnamed) {
      TextPainter(constellation.label, labelStyle(kUnnamed)).paint(canvas, centre, Alignment::center);
    } else if (names == SkyNames::shown) {
      TextPainter(constellation.label, plain).paint(canvas, centre, Alignment::center);
    } else {
      const double scale = canvas.pixelScale();
      const QImage picture = blurredLabel(shownText(constellation, names), scale);
      const QSizeF size = QSizeF(picture.size()) / scale;
      // On whole device pixels, so that the picture is copied as it was drawn.
      const QPointF corner = centre - QPointF(size.width(), size.height()) / 2;
      const QPointF snapped(std::round(corner.x() * scale) / scale, std::round(corner.y() * scale) / scale);
      canvas.drawImage(picture, QRectF(snapped, size), false);
    }
  }
}

}  // namespace tavi
