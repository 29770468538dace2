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
  double walked = 0;
  for (const QLineF& segment : segmentsOf(path_)) {
    const double enter = std::max(0.0, (from - walked) / segment.length());
    const double leave = std::min(1.0, (to - walked) / segment.length());
    walked += segment.length();
    if (enter >= leave) continue;
    const QPointF start = segment.pointAt(enter);
    if (stretch.path_.isEmpty() || stretch.path_.currentPosition() != start) stretch.moveTo(start);
    stretch.lineTo(segment.pointAt(leave));
  }
  return stretch;
}

}  // namespace tavi
