#pragma once

#include <QRectF>

#include <optional>
#include <set>
#include <vector>

#include "platform/window_system.h"

// Which corner of the screen the floating check-in goes to when it is sent away.
namespace tavi::host {

enum class Corner { bottomLeft, bottomRight, topLeft, topRight };

struct Occupier {
  QRectF rect;
  double weight = 1;
};

struct ParkingContext {
  QRectF visibleFrame;  // The screen without its docks and bars.
  QRectF screenFrame;
  std::optional<QPointF> pointer;
  std::vector<Occupier> occupiers;
};

Corner cornerOf(const QRectF& frame, const QRectF& visibleFrame);
// A panel too large for the screen is shrunk.
QRectF parkedFrame(Corner corner, QSizeF panelSize, const QRectF& visibleFrame);

// Best first. A corner is worse for being looked at often, beside the dock, near the pointer or covered by a window.
std::vector<Corner> rankedCorners(QSizeF panelSize, const ParkingContext& context, const std::set<Corner>& excluded);

// The parts of a screen that the windows (front first) cover; those in front weigh more.
std::vector<Occupier> occupiedRects(const std::vector<platform::ForeignWindow>& windows, const QRectF& screenFrame,
                                    double pixelRatio);

// Sends a panel round the corners: in quick succession no corner comes twice until all have had their turn.
class CornerRotation {
 public:
  Corner next(const QRectF& panelFrame, const ParkingContext& context, DateTime now);

 private:
  std::set<Corner> parkedCorners_;
  std::optional<DateTime> lastSkitterAt_;
};

}  // namespace tavi::host
