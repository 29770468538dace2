#pragma once

#include <vector>

#include "base/json.h"
#include "base/notifier.h"
#include "ui/paint/color.h"

namespace tavi::host {

struct GaugeTile {
  QString label;
  QString heroValue;
  QString deltaLine;
  Color tintColor;
  QString caption;
};

struct DemandGauge {
  QString label;
  double fill = 0;  // As sent; it may lie outside 0..1.
  QString displayValue;
  Color tintColor;
};

// What the gauges panel shows. The App works out every text and colour; whatever it leaves out gets a placeholder.
class GaugesStore : public ChangeNotifier {
 public:
  GaugesStore() { update({}); }

  // Replaces everything but the day state.
  void update(const Json& payload);
  void setDayState(QString line);

  const std::vector<GaugeTile>& tiles() const { return tiles_; }  // Always four.
  const std::vector<DemandGauge>& demandGauges() const { return demandGauges_; }
  const QString& dayState() const { return dayState_; }
  const QString& asOf() const { return asOf_; }

 private:
  std::vector<GaugeTile> tiles_;
  std::vector<DemandGauge> demandGauges_;
  QString dayState_;
  QString asOf_;
};

}  // namespace tavi::host
