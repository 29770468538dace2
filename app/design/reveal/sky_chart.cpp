#include "app/design/reveal/sky_chart.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>

#include "ui/animation/curve.h"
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

// Discs of a few colours and radii, each drawn once into a small picture at the canvas's pixel scale. Radii are
// taken to a twentieth of a unit, which no eye can tell apart at these sizes.
class DiscStamps {
 public:
  explicit DiscStamps(double pixelScale) : scale_(pixelScale) {}

  void draw(Canvas& canvas, QPointF center, double radius, Color color) {
    const int step = int(std::lround(radius * 20));
    auto [found, added] = stamps_.try_emplace({color.argb(), step});
    const double r = step / 20.0, side = 2 * (r + kPad);
    if (added) {
      found->second = paintImage({side, side}, scale_,
                                 [&](Canvas& stamp) { stamp.drawCircle({r + kPad, r + kPad}, r, filled(color)); });
    }
    canvas.drawImage(found->second, QRectF(center - QPointF(r + kPad, r + kPad), QSizeF(side, side)));
  }

 private:
  static constexpr double kPad = 1;
  double scale_;
  std::map<std::pair<std::uint32_t, int>, QImage> stamps_;
};

bool overlaps(const QRectF& a, const QRectF& b) {
  return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

}  // namespace

double skySway(double repeatingValue) { return (Curve::easeInOut(repeatingValue) * 2 - 1) * kSwayReach; }

QPointF SkyPainter::starOffset(double x, double hour, const std::optional<QString>& projectKey, QSizeF size) const {
  const double px = kLeft + x * plotWidth(size);
  const double bottom = kTop + plotHeight(size);
  const double target = kTop + (hour - kSkyFirstHour) / (kSkyLastHour - kSkyFirstHour) * plotHeight(size);
  const double py = bottom * (1 - reveal) + target * reveal;
  if (sway == 0) return {px, py};
  double depth = 0;
  if (projectKey && layout) {
    const auto found = layout->projectDepth.find(*projectKey);
    if (found != layout->projectDepth.end()) depth = found->second;
  }
  const double w = plotWidth(size);
  const QPointF c(kLeft + w / 2, kTop + (size.height() - kTop - kBottom) / 2);
  const double z = depth * 0.18 * w, focal = 1.6 * w, dx = px - c.x();
  const double turnedX = dx * std::cos(sway) + z * std::sin(sway);
  const double turnedZ = -dx * std::sin(sway) + z * std::cos(sway);
  const double scale = focal / (focal + turnedZ - z);
  return {c.x() + turnedX * scale, c.y() + (py - c.y()) * scale};
}

void SkyPainter::operator()(Canvas& canvas, QSizeF size) const {
  static const SkyLayout kEmpty;
  const SkyLayout& sky = layout ? *layout : kEmpty;
  const double width = size.width(), plotBottom = kTop + plotHeight(size);
  canvas.drawRect(QRectF({0, 0}, size), filled(kGround));

  std::vector<QPointF> at;
  at.reserve(sky.stars.size());
  for (const SkyStar& star : sky.stars) at.push_back(starOffset(star.x, star.hour, star.projectKey, size));
  if (reveal > kLinesFrom && !sky.edges.empty()) {
    std::vector<std::pair<QPointF, QPointF>> lines;
    lines.reserve(sky.edges.size());
    for (const SkyEdge& edge : sky.edges) lines.emplace_back(at[edge.from], at[edge.to]);
    drawLines(canvas, lines, kInk.withAlpha((reveal - kLinesFrom) / (1 - kLinesFrom) * 0.07), 0.7);
  }
  // Thousands of small discs: each is stamped from a picture drawn once for its colour and size, which costs a
  // fraction of filling every one anew.
  DiscStamps stamps(canvas.pixelScale());
  for (std::size_t i = 0; i < sky.stars.size(); ++i) {
    const SkyStar& star = sky.stars[i];
    const Color color = star.late ? kLate.withAlpha(0.55) : kInk.withAlpha(0.75);
    stamps.draw(canvas, at[i], star.radius, color);
  }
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
      const TextPainter text(shownText(constellation), labelStyle(kBlurred.withAlpha(0.7)));
      const QRectF box(label.centre - QPointF(text.width(), text.height()) / 2, text.size());
      canvas.saveLayer(box.adjusted(-4 * kLabelSigma, -4 * kLabelSigma, 4 * kLabelSigma, 4 * kLabelSigma),
                       {.blur = kLabelSigma});
      text.paint(canvas, label.centre, Alignment::center);
      canvas.restore();
    }
  }
}

}  // namespace tavi
