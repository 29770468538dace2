#include "host/panels/gauges/gauges_panel.h"

#include <QScreen>

#include "host/panels/gauges/gauges_view.h"
#include "host/saved_frames.h"

namespace tavi::host {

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
  showInFront();
}

void GaugesPanelController::fitHeight() {
  const QSize fitting(GaugesView::kWidth, GaugesView{store_}.fittingHeight(desktop().clock));
  if (minimumSize() == fitting) return;
  setFixedSize(fitting);
  move(fittedInto(geometry(), screen()->availableGeometry()).topLeft());
}

}  // namespace tavi::host
