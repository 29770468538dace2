#pragma once

#include "host/panels/check_in/check_in_stores.h"
#include "host/panels/check_in/frame_mover.h"
#include "host/panels/check_in/panel_parking.h"
#include "host/panels/check_in/square_resizer.h"
#include "host/panels/floating_panel.h"

namespace tavi::host {

// The floating check-in: a square that takes a mood with one click. Escape drops the mark, and a right click sends the
// panel skittering to the best free corner of its screen.
class FloatingCheckInPanelController final : public FloatingPanel {
 public:
  static constexpr int kFirstSide = 240;

  explicit FloatingCheckInPanelController(const Desktop& desktop);
  ~FloatingCheckInPanelController() override;

  CheckInStores& stores() { return stores_; }
  void setShown(bool shown);

  // The guided tour borrows the panel: it lies over `place`, in screen coordinates, until the demo ends.
  void setDemoFrame(const QRect& place);
  void endDemo();
  bool isInDemo() const { return preDemoFrame_.has_value(); }

 private:
  bool event(QEvent* event) override;
  bool takeMouse(const QMouseEvent& event);
  bool isBackgroundAt(QPointF position) const override;
  void skitter();
  void growToLegibleIfNeeded();
  void placeFirstIfNeeded();

  CheckInStores stores_;
  FrameMover mover_;
  SquareResizer resizer_{*this};
  CornerRotation corners_;
  std::optional<QRect> preDemoFrame_;
  bool isPlaced_ = hasSavedFrame();
};

}  // namespace tavi::host
