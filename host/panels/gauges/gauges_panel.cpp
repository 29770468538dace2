#include "host/panels/gauges/gauges_panel.h"

#include <QScreen>

#include "host/panels/check_in/check_in_panel.h"
#include "host/panels/gauges/gauges_view.h"
#include "host/saved_frames.h"

namespace tavi::host {
namespace {

constexpr int kGap = 12;

}  // namespace

GaugesPanelController::GaugesPanelController(const Desktop& desktop)
    : FloatingPanel(desktop, "Floating Gauges", "KorviaTaviGaugesPanel", {GaugesView::kWidth, 200}),
      changes_(store_.listen([this] {
        if (isVisible()) fitHeight();
      })) {
  setContent(GaugesView{store_});
}

GaugesPanelController::~GaugesPanelController() { setRoot({}); }

void GaugesPanelController::setShown(bool shown) {
  if (!shown) return hide();
  fitHeight();
  // Where the user has not put them, the gauges open beside the floating check-in's first place.
  if (!std::exchange(isPlaced_, true))
    setGeometry(firstFrameNearTheTray(size(), FloatingCheckInPanelController::kFirstSide + kGap));
  showInFront();
}

void GaugesPanelController::fitHeight() {
  const QSize fitting(GaugesView::kWidth, GaugesView{store_}.fittingHeight(desktop().clock));
  if (minimumSize() == fitting) return;
  setFixedSize(fitting);
  move(fittedInto(geometry(), screen()->availableGeometry()).topLeft());
}

}  // namespace tavi::host
