#include "host/status_item/check_in_bridge.h"

#include <QScreen>

#include "base/channels/status_item.h"
#include "host/saved_frames.h"

namespace tavi::host {
namespace {

namespace contract = channels::status_item;

QPoint cellOf(const contract::Point& point) { return {point.x, point.y}; }

LiveDemandLevels readingOf(const contract::LiveDemand& demand) {
  return {demand.y.value_or(0), demand.x.value_or(0), demand.impulse, demand.bell};
}

contract::Point pointOf(QPoint cell) { return {cell.x(), cell.y()}; }

}  // namespace

FloatingCheckInBridge::FloatingCheckInBridge(MethodChannel& channel, FloatingCheckInPanelController& panel,
                                             MainWindow& window, Callback activateApp)
    : panel_(panel), window_(window) {
  CheckInStores& stores = panel.stores();
  channel.on(contract::updateTelemetry, [&stores](const Json& arguments) {
    const auto load = contract::updateTelemetry.read(arguments);
    stores.severity.set(load ? load->severity.value_or(-1) : -1);
  });
  channel.on(contract::updateLiveDemand, [this](const Json& arguments) {
    if (const auto demand = contract::updateLiveDemand.read(arguments)) updateLiveDemand(*demand);
  });
  channel.on(contract::setFloatingCheckInMasked,
             [&stores](const Json& masked) { stores.isMasked.set(masked.isTrue()); });
  channel.on(contract::resolveFloatingCheckInPoint, [&stores](const Json& arguments) {
    if (const auto point = contract::resolveFloatingCheckInPoint.read(arguments))
      stores.mark.resolvePoint(QPoint(point->x, point->y), point->captured);
  });
  channel.on(contract::floatingCheckInNotSaved, [&stores](const Json& arguments) {
    if (const auto point = contract::floatingCheckInNotSaved.read(arguments))
      stores.mark.notSaved(QPoint(point->x, point->y));
  });

  channel.on(contract::setFloatingCheckInDemoFrame, [this](const Json& arguments) {
    if (const auto square = contract::setFloatingCheckInDemoFrame.read(arguments)) setDemoFrame(*square);
  });
  channel.on(contract::demoLiveDemand, [&stores](const Json& arguments) {
    if (const auto demand = contract::demoLiveDemand.read(arguments)) stores.liveDemand.apply(readingOf(*demand));
  });
  channel.on(contract::demoFloatingCheckInPulse, [&stores](const Json& arguments) {
    if (const auto point = contract::demoFloatingCheckInPulse.read(arguments)) stores.demoPulses.emit(cellOf(*point));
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

void FloatingCheckInBridge::updateLiveDemand(const contract::LiveDemand& reading) {
  if (panel_.isInDemo()) return;
  LiveDemandStore& demand = panel_.stores().liveDemand;
  demand.apply(readingOf(reading));
  demand.awaiting.set(std::max(reading.awaiting.value_or(0), 0));
  demand.stopped.set(reading.stopped);
}

void FloatingCheckInBridge::setDemoFrame(const contract::DemoFrame& square) {
  const QRect inWindow(roundToInt(square.x), roundToInt(square.y), roundToInt(square.side), roundToInt(square.side));
  applyDemoFrame(inWindow);
  windowMoves_ = window_.frameChanges.listen([this, inWindow] { applyDemoFrame(inWindow); });
}

void FloatingCheckInBridge::applyDemoFrame(const QRect& inWindow) {
  panel_.setDemoFrame(
      fittedInto(inWindow.translated(window_.geometry().topLeft()), window_.screen()->availableGeometry()));
}

}  // namespace tavi::host
