#include "host/panels/check_in/check_in_stores.h"

namespace tavi::host {

std::optional<Color> CheckInStores::loadTint() const {
  constexpr std::array kBySeverity{Color::fromUnit(0.663, 0.902, 0.420), Color::fromUnit(0.463, 0.824, 0.537),
                                   Color::fromUnit(0.373, 0.490, 0.322), Color::fromUnit(1.0, 0.682, 0.0),
                                   Color::fromUnit(0.941, 0.329, 0.027)};
  if (severity.value() < 0) return std::nullopt;
  return kBySeverity[std::min<std::size_t>(severity.value(), kBySeverity.size() - 1)];
}

}  // namespace tavi::host
