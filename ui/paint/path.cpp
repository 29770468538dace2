#include "ui/paint/path.h"

#include <QLineF>
#include <QPolygonF>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavi {
namespace {

using std::numbers::pi;

double qtAngle(double clockwiseRadians) { return -qRadiansToDegrees(clockwiseRadians); }

double angleOf(QPointF vector) { return std::atan2(vector.y(), vector.x()); }

// The outline as short straight pieces.
std::vector<QLineF> segmentsOf(const QPainterPath& path) {
  constexpr double kDetail = 8;
  std::vector<QLineF> segments;
  for (const QPolygonF& contour : path.toSubpathPolygons(QTransform::fromScale(kDetail, kDetail))) {
    for (qsizetype i = 1; i < contour.size(); ++i) {
      if (contour[i - 1] != contour[i]) segments.emplace_back(contour[i - 1] / kDetail, contour[i] / kDetail);
    }
  }
  return segments;
}

struct Tangent {
  QPointF point;
  double angle = 0;
};

Tangent tangentAt(const QPainterPath& path, double distance) {
  Tangent tangent{path.currentPosition()};
  for (const QLineF& segment : segmentsOf(path)) {
    tangent = {segment.pointAt(std::clamp(distance / segment.length(), 0.0, 1.0)),
               angleOf(segment.p2() - segment.p1())};
    distance -= segment.length();
    if (distance <= 0) break;
  }
  return tangent;
}

}  // namespace

// The outline's straight pieces, with how far along it each begins.
struct Path::Walk {
  explicit Walk(const QPainterPath& path);
  // Adds to `stretch` the part between the two distances, looking from piece `first` on.
  void extend(Path& stretch, double from, double to, std::size_t first) const;

  std::vector<QLineF> segments;
  std::vector<double> before;
  double length = 0;
};

Path::Path() { path_.setFillRule(Qt::WindingFill); }

Path Path::polyline(const std::vector<QPointF>& points) {
  Path path;
  if (points.empty()) return path;
  path.moveTo(points.front());
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  return path;
}

Path Path::polygon(const std::vector<QPointF>& points) { return polyline(points).close(); }

Path& Path::moveTo(QPointF point) {
  path_.moveTo(point);
  return *this;
}

Path& Path::lineTo(QPointF point) {
  path_.lineTo(point);
  return *this;
}

Path& Path::quadTo(QPointF control, QPointF end) {
  path_.quadTo(control, end);
  return *this;
}

Path& Path::cubicTo(QPointF firstControl, QPointF secondControl, QPointF end) {
  path_.cubicTo(firstControl, secondControl, end);
  return *this;
}

Path& Path::arcTo(const QRectF& oval, double startAngle, double sweepAngle) {
  path_.arcTo(oval, qtAngle(startAngle), qtAngle(sweepAngle));
  return *this;
}

Path& Path::arcToPoint(QPointF end, double radius, bool clockwise) {
  const QPointF start = path_.currentPosition();
  const double halfChord = QLineF(start, end).length() / 2;
  if (halfChord == 0 || radius <= 0) return lineTo(end);
  radius = std::max(radius, halfChord);
  const double turn = clockwise ? 1 : -1;
  const QPointF along = (end - start) / (2 * halfChord);
  const double rise = std::sqrt(radius * radius - halfChord * halfChord);
  const QPointF center = (start + end) / 2 + QPointF(-along.y(), along.x()) * rise * turn;
  return arcTo(rectFromCenter(center, 2 * radius, 2 * radius), angleOf(start - center),
               2 * std::asin(halfChord / radius) * turn);
}

Path& Path::close() {
  path_.closeSubpath();
  return *this;
}

Path& Path::addArc(const QRectF& oval, double startAngle, double sweepAngle) {
  path_.arcMoveTo(oval, qtAngle(startAngle));
  return arcTo(oval, startAngle, sweepAngle);
}

Path& Path::addRect(const QRectF& rect) {
  path_.addRect(rect);
  return *this;
}

Path& Path::addRoundedRect(const QRectF& rect, Radii radii) {
  const QRectF box = rect.normalized();
  radii = radii.fittedTo(box.size());
  const auto corner = [this](QPointF point, QPointF inwards, double radius, double startAngle) {
    if (radius <= 0) {
      lineTo(point);
    } else {
      arcTo(rectFromCenter(point + inwards * radius, 2 * radius, 2 * radius), startAngle, pi / 2);
    }
  };
  moveTo(box.left(), box.top() + radii.topLeft);
  corner(box.topLeft(), {1, 1}, radii.topLeft, pi);
  corner(box.topRight(), {-1, 1}, radii.topRight, -pi / 2);
  corner(box.bottomRight(), {-1, -1}, radii.bottomRight, 0);
  corner(box.bottomLeft(), {1, -1}, radii.bottomLeft, pi / 2);
  return close();
}

Path& Path::addOval(const QRectF& oval) {
  path_.addEllipse(oval);
  return *this;
}

Path& Path::addCircle(QPointF center, double radius) { return addOval(rectFromCenter(center, 2 * radius, 2 * radius)); }

Path& Path::addPath(const Path& other) {
  path_.addPath(other.path_);
  return *this;
}

Path& Path::evenOdd() {
  path_.setFillRule(Qt::OddEvenFill);
  return *this;
}

Path Path::translated(QPointF by) const { return Path(path_.translated(by)); }

Path Path::united(const Path& other) const { return Path(path_.united(other.path_)); }

Path Path::subtracted(const Path& other) const { return Path(path_.subtracted(other.path_)); }

QRectF Path::bounds() const { return path_.boundingRect(); }

bool Path::contains(QPointF point) const { return path_.contains(point); }

double Path::length() const {
  double length = 0;
  for (const QLineF& segment : segmentsOf(path_)) length += segment.length();
  return length;
}

QPointF Path::pointAt(double distance) const { return tangentAt(path_, distance).point; }

double Path::angleAt(double distance) const { return tangentAt(path_, distance).angle; }

Path Path::extract(double from, double to) const {
  Path stretch;
  const Walk walk(path_);
  walk.extend(stretch, from, to, 0);
  return stretch;
}

Path Path::dashes(double dash, double gap) const {
  Path pieces;
  const Walk walk(path_);
  // A piece that a stretch passes wholly is passed by every later one too.
  std::size_t first = 0;
  for (double d = 0; d < walk.length; d += dash + gap) {
    while (first < walk.segments.size() && (d - walk.before[first]) / walk.segments[first].length() >= 1) ++first;
    Path stretch;
    walk.extend(stretch, d, std::min(d + dash, walk.length), first);
    pieces.addPath(stretch);
  }
  return pieces;
}

Path::Walk::Walk(const QPainterPath& path) : segments(segmentsOf(path)) {
  before.reserve(segments.size());
  for (const QLineF& segment : segments) {
    before.push_back(length);
    length += segment.length();
  }
}

void Path::Walk::extend(Path& stretch, double from, double to, std::size_t first) const {
  for (std::size_t i = first; i < segments.size() && to - before[i] > 0; ++i) {
    const QLineF& segment = segments[i];
    const double enter = std::max(0.0, (from - before[i]) / segment.length());
    const double leave = std::min(1.0, (to - before[i]) / segment.length());
    if (enter >= leave) continue;
    const QPointF start = segment.pointAt(enter);
    if (stretch.path_.isEmpty() || stretch.path_.currentPosition() != start) stretch.moveTo(start);
    stretch.lineTo(segment.pointAt(leave));
  }
}

}  // namespace tavi
