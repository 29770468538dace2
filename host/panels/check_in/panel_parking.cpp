#include "host/panels/check_in/panel_parking.h"

#include <cmath>

namespace tavi::host {
namespace {

constexpr double kMargin = 12;
constexpr double kDockPenalty = 0.2;
constexpr double kLeastDockInset = 1;
constexpr double kPointerRadius = 320;
constexpr double kPointerWeight = 0.5;
constexpr double kLeastWindowArea = 1600;
constexpr double kLeastWindowOpacity = 0.05;
constexpr double kOccupierDecay = 0.88;
constexpr double kOccupierFloor = 0.35;
constexpr Duration kRotationMemory = 8s;

struct CornerRow {
  Corner corner;
  Qt::Edges edges;
  double basePenalty;
};

// In the order of the enum, which also breaks ties.
constexpr CornerRow kCorners[] = {{Corner::bottomLeft, Qt::BottomEdge | Qt::LeftEdge, 0},
                                  {Corner::bottomRight, Qt::BottomEdge | Qt::RightEdge, 0.15},
                                  {Corner::topLeft, Qt::TopEdge | Qt::LeftEdge, 0.3},
                                  {Corner::topRight, Qt::TopEdge | Qt::RightEdge, 0.55}};

const CornerRow& rowOf(Corner corner) { return kCorners[static_cast<int>(corner)]; }
double areaOf(const QRectF& rect) { return rect.width() * rect.height(); }

Qt::Edges dockEdge(const QRectF& screen, const QRectF& visible) {
  using Inset = std::pair<double, Qt::Edge>;
  const Inset insets[] = {{visible.left() - screen.left(), Qt::LeftEdge},
                          {screen.right() - visible.right(), Qt::RightEdge},
                          {screen.bottom() - visible.bottom(), Qt::BottomEdge}};
  const Inset& widest = *std::ranges::max_element(insets, {}, &Inset::first);
  return widest.first > kLeastDockInset ? widest.second : Qt::Edges();
}

double pointerPenalty(QPointF pointer, const QRectF& frame) {
  const double distance = std::hypot(std::max({frame.left() - pointer.x(), 0.0, pointer.x() - frame.right()}),
                                     std::max({frame.top() - pointer.y(), 0.0, pointer.y() - frame.bottom()}));
  return std::max(1 - distance / kPointerRadius, 0.0) * kPointerWeight;
}

double occupancy(const QRectF& frame, const std::vector<Occupier>& occupiers) {
  if (frame.isEmpty()) return 0;
  double most = 0;
  for (const auto& [rect, weight] : occupiers) most = std::max(most, weight * areaOf(frame & rect) / areaOf(frame));
  return most;
}

double penalty(Corner corner, QSizeF panelSize, const ParkingContext& context) {
  const QRectF frame = parkedFrame(corner, panelSize, context.visibleFrame);
  const bool besideDock = rowOf(corner).edges.testAnyFlags(dockEdge(context.screenFrame, context.visibleFrame));
  return rowOf(corner).basePenalty + (besideDock ? kDockPenalty : 0) +
         (context.pointer ? pointerPenalty(*context.pointer, frame) : 0) + occupancy(frame, context.occupiers);
}

}  // namespace

Corner cornerOf(const QRectF& frame, const QRectF& visibleFrame) {
  const QPointF offset = frame.center() - visibleFrame.center();
  if (offset.y() > 0) return offset.x() < 0 ? Corner::bottomLeft : Corner::bottomRight;
  return offset.x() < 0 ? Corner::topLeft : Corner::topRight;
}

QRectF parkedFrame(Corner corner, QSizeF panelSize, const QRectF& visibleFrame) {
  const QRectF room = visibleFrame.adjusted(kMargin, kMargin, -kMargin, -kMargin);
  QRectF frame(room.topLeft(), panelSize.boundedTo(room.size()));
  if (rowOf(corner).edges & Qt::RightEdge) frame.moveRight(room.right());
  if (rowOf(corner).edges & Qt::BottomEdge) frame.moveBottom(room.bottom());
  return frame;
}

std::vector<Corner> rankedCorners(QSizeF panelSize, const ParkingContext& context, const std::set<Corner>& excluded) {
  std::vector<Corner> corners;
  for (const CornerRow& row : kCorners) {
    if (!excluded.contains(row.corner)) corners.push_back(row.corner);
  }
  std::ranges::sort(corners, {}, [&](Corner corner) { return std::pair(penalty(corner, panelSize, context), corner); });
  return corners;
}

std::vector<Occupier> occupiedRects(const std::vector<platform::ForeignWindow>& windows, const QRectF& screenFrame,
                                    double pixelRatio) {
  // Qt scales each screen about its own top left corner.
  const QPointF origin = screenFrame.topLeft();
  std::vector<Occupier> occupiers;
  for (const auto& [pixels, opacity] : windows) {
    const QRectF frame(origin + (pixels.topLeft() - origin) / pixelRatio, QSizeF(pixels.size()) / pixelRatio);
    if (opacity <= kLeastWindowOpacity || areaOf(frame) < kLeastWindowArea || !frame.intersects(screenFrame)) continue;
    occupiers.push_back({frame & screenFrame, std::max(std::pow(kOccupierDecay, occupiers.size()), kOccupierFloor)});
  }
  return occupiers;
}

Corner CornerRotation::next(const QRectF& panelFrame, const ParkingContext& context, DateTime now) {
  if (lastSkitterAt_ && now - *lastSkitterAt_ > kRotationMemory) parkedCorners_.clear();
  lastSkitterAt_ = now;
  const Corner current = cornerOf(panelFrame, context.visibleFrame);
  std::set<Corner> excluded = parkedCorners_;
  excluded.insert(current);
  if (excluded.size() == std::size(kCorners)) {
    parkedCorners_.clear();
    excluded = {current};
  }
  return *parkedCorners_.insert(rankedCorners(panelFrame.size(), context, excluded).front()).first;
}

}  // namespace tavi::host
