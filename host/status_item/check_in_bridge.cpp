#include "host/status_item/check_in_bridge.h"

#include <QScreen>

#include "base/channels/status_item.h"
#include "host/saved_frames.h"

namespace tavi::host {
namespace {

namespace contract = channels::status_item;

std::optional<int> wholeNumber(const Json& value) {
  const auto whole = value.as<int>();
  return whole && value.as<double>() == *whole ? whole : std::nullopt;
}

std::optional<QPoint> cellFrom(const Json& point) {
  const auto x = wholeNumber(point["x"]);
  const auto y = wholeNumber(point["y"]);
  return x && y ? std::optional(QPoint(*x, *y)) : std::nullopt;
}

contract::Point pointOf(QPoint cell) { return {cell.x(), cell.y()}; }

}  // namespace

FloatingCheckInBridge::FloatingCheckInBridge(MethodChannel& channel, FloatingCheckInPanelController& panel,
                                             MainWindow& window, Callback activateApp)
    : panel_(panel), window_(window) {
  CheckInStores& stores = panel.stores();
  channel.on(contract::updateTelemetry,
             [&stores](const Json& load) { stores.severity.set(wholeNumber(load["severity"]).value_or(-1)); });
  channel.on(contract::updateLiveDemand, [this](const Json& reading) { updateLiveDemand(reading); });
  channel.on(contract::setFloatingCheckInMasked,
             [&stores](const Json& masked) { stores.isMasked.set(masked.isTrue()); });
  channel.on(contract::resolveFloatingCheckInPoint, [&stores](const Json& point) {
    if (const auto cell = cellFrom(point)) stores.mark.resolvePoint(*cell, point["captured"].isTrue());
  });

  channel.on(contract::setFloatingCheckInDemoFrame, [this](const Json& square) { setDemoFrame(square); });
  channel.on(contract::demoLiveDemand, [&stores](const Json& reading) {
    if (reading.isObject()) stores.liveDemand.apply(DemandReading::fromJson(reading));
  });
  channel.on(contract::demoFloatingCheckInPulse, [&stores](const Json& point) {
    if (const auto cell = cellFrom(point)) stores.demoPulses.emit(*cell);
  });
  channel.on(contract::endFloatingCheckInDemo, [this](const Json&) {
    windowMoves_.cancel();
    panel_.endDemo();
  });

  reports_.push_back(
      stores.mark.committed.listen([&channel](QPoint cell) { channel.invoke(contract::moodSelected, pointOf(cell)); }));
  reports_.push_back(stores.mark.escalated.listen([&channel, activateApp](QPoint cell) {
    activateApp();
    channel.invoke(contract::openFullCheckIn, pointOf(cell));
  }));
  reports_.push_back(stores.bellTaps.listen([&channel] { channel.invoke(contract::bellTapped); }));
  // The App keeps whether the panel shows, so the close control asks it as the menu does.
  reports_.push_back(stores.closeTaps.listen([&channel] { channel.invoke(contract::toggleFloatingCheckIn); }));
}

void FloatingCheckInBridge::updateLiveDemand(const Json& reading) {
  if (!reading.isObject() || panel_.isInDemo()) return;
  LiveDemandStore& demand = panel_.stores().liveDemand;
  demand.apply(DemandReading::fromJson(reading));
  demand.awaiting.set(std::max(reading.get("awaiting", 0), 0));
  demand.stopped.set(reading.get<QString>("stopped"));
}

void FloatingCheckInBridge::setDemoFrame(const Json& square) {
  const auto x = square.get<double>("x");
  const auto y = square.get<double>("y");
  const auto side = square.get<double>("side");
  if (!x || !y || !side) return;
  const QRect inWindow(roundToInt(*x), roundToInt(*y), roundToInt(*side), roundToInt(*side));
  applyDemoFrame(inWindow);
  windowMoves_ = window_.frameChanges.listen([this, inWindow] { applyDemoFrame(inWindow); });
}

void FloatingCheckInBridge::applyDemoFrame(const QRect& inWindow) {
  panel_.setDemoFrame(
      fittedInto(inWindow.translated(window_.geometry().topLeft()), window_.screen()->availableGeometry()));
}

}  // namespace tavi::host
