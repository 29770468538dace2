#pragma once

#include <QPainterPath>

#include <vector>

#include "ui/core/geometry.h"

namespace tavi {

// An outline, filled by the non-zero rule. Calls chain: `Path().moveTo(0, 0).lineTo(4, 4).close()`.
class Path {
 public:
  Path();
  static Path polyline(const std::vector<QPointF>& points);
  static Path polygon(const std::vector<QPointF>& points);

  Path& moveTo(QPointF point);
  Path& moveTo(double x, double y) { return moveTo({x, y}); }
  Path& lineTo(QPointF point);
  Path& lineTo(double x, double y) { return lineTo({x, y}); }
  Path& quadTo(QPointF control, QPointF end);
  Path& cubicTo(QPointF firstControl, QPointF secondControl, QPointF end);
  // Continues with a line to the start of an arc of `oval`, then the arc.
  Path& arcTo(const QRectF& oval, double startAngle, double sweepAngle);
  // Continues with the shorter circular arc to `end`.
  Path& arcToPoint(QPointF end, double radius, bool clockwise = true);
  Path& close();

  // Each of these starts a contour of its own.
  Path& addArc(const QRectF& oval, double startAngle, double sweepAngle);
  Path& addRect(const QRectF& rect);
  Path& addRoundedRect(const QRectF& rect, Radii radii);
  Path& addOval(const QRectF& oval);
  Path& addCircle(QPointF center, double radius);
  Path& addPath(const Path& other);

  // Fills by the even-odd rule instead, so that an inner contour is a hole.
  Path& evenOdd();
  Path translated(QPointF by) const;
  Path united(const Path& other) const;
  Path subtracted(const Path& other) const;

  QRectF bounds() const;
  bool contains(QPointF point) const;
  double length() const;
  QPointF pointAt(double distance) const;
  // The direction of travel at `distance`.
  double angleAt(double distance) const;
  // The stretch between two distances along the outline.
  Path extract(double from, double to) const;
  // The stretches [d, min(d + dash, length)] for d = 0, dash + gap, 2 (dash + gap), … while d < length, each as
  // `extract` gives it, one after another.
  Path dashes(double dash, double gap) const;

  const QPainterPath& toQPainterPath() const { return path_; }

 private:
  struct Walk;

  explicit Path(QPainterPath path) : path_(std::move(path)) {}

  QPainterPath path_;
};

}  // namespace tavi
