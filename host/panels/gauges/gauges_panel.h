#pragma once

#include "host/panels/floating_panel.h"
#include "host/panels/gauges/gauges_store.h"

namespace tavi::host {

// The floating card of the day's gauges, always as high as what it shows.
class GaugesPanelController final : public FloatingPanel {
 public:
  explicit GaugesPanelController(const Desktop& desktop);
  ~GaugesPanelController() override;

  GaugesStore& store() { return store_; }
  void setShown(bool shown);

 private:
  void fitHeight();

  GaugesStore store_;
  Subscription changes_;
  bool isPlaced_ = hasSavedFrame();
};

}  // namespace tavi::host
