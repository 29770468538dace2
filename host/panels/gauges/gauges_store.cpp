#include "host/panels/gauges/gauges_store.h"

#include <algorithm>

namespace tavi::host {
namespace {

constexpr char kNoValue[] = "—";
constexpr Color kNoTint = Color::rgb(0x8E8E93);

struct TileSlot {
  const char* key;
  const char* fallbackLabel;
};

constexpr TileSlot kTileSlots[] = {{"bestWindow", "Best window"},
                                   {"cognitiveLoad", "Cognitive load"},
                                   {"recovery", "Recovery"},
                                   {"protection", "Protection"}};

// "#" and six hex digits. Read by hand: the panels' first stores are made before the first frame, and a pattern's
// first match has it compiled.
Color tintOf(const Json& gauge) {
  const QString hex = gauge.get<QString>("tintHex", {});
  const auto isHexDigit = [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  };
  if (hex.size() != 7 || hex.front() != u'#' || !std::all_of(hex.begin() + 1, hex.end(), isHexDigit)) return kNoTint;
  return Color::rgb(hex.sliced(1).toUInt(nullptr, 16));
}

}  // namespace

void GaugesStore::update(const Json& payload) {
  tiles_.clear();
  for (const auto& [key, fallbackLabel] : kTileSlots) {
    const Json& tile = payload[key];
    tiles_.push_back({.label = tile.get<QString>("label", fallbackLabel),
                      .heroValue = tile.get<QString>("heroValue", kNoValue),
                      .deltaLine = tile.get<QString>("deltaLine", {}),
                      .tintColor = tintOf(tile),
                      .caption = tile.get<QString>("caption", {})});
  }
  asOf_ = payload.get<QString>("asOf", {});
  demandGauges_.clear();
  for (const Json& gauge : payload["demand"].items()) {
    const auto label = gauge.get<QString>("label");
    if (!label) continue;
    demandGauges_.push_back({.label = *label,
                             .fill = gauge.get("fill", 0.0),
                             .displayValue = gauge.get<QString>("displayValue", kNoValue),
                             .tintColor = tintOf(gauge)});
  }
  notifyListeners();
}

void GaugesStore::setDayState(QString line) {
  dayState_ = std::move(line);
  notifyListeners();
}

}  // namespace tavi::host
