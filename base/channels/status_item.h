#pragma once

#include "base/channel.h"

// korvia/status_item: the menu bar item, its menu and its two floating panels (the gauges and the floating check-in).
namespace tavi::channels::status_item {

inline constexpr char kName[] = "korvia/status_item";

// A cell of the mood map.
struct Point {
  int x = 0;
  int y = 0;

  Json toJson() const { return JsonObject{{"x", x}, {"y", y}}; }
};

// The App's answer to a point that the floating check-in offered: taken, or not.
struct ResolvedPoint {
  int x = 0;
  int y = 0;
  bool captured = false;

  Json toJson() const { return JsonObject{{"x", x}, {"y", y}, {"captured", captured}}; }
};

struct ToolSignal {
  QString state;
  std::optional<QString> line;  // The menu's line about it.

  Json toJson() const { return JsonObject{{"state", state}, {"line", line}}; }
};

struct DayState {
  QString state;
  std::optional<QString> firstThing;

  Json toJson() const { return JsonObject{{"state", state}, {"firstThing", omitIfNull(firstThing)}}; }
};

// The away status, with the reason that keeps the Mac awake while one does.
struct AwayState {
  QString state;
  std::optional<QString> reason;
  std::optional<int> batteryPercent;

  Json toJson() const {
    if (!reason) return JsonObject{{"state", state}};
    return JsonObject{{"state", state}, {"reason", *reason}, {"batteryPercent", omitIfNull(batteryPercent)}};
  }
};

// Where the floating check-in stands during a demonstration, in the main window's coordinates.
struct DemoFrame {
  double x = 0;
  double y = 0;
  double side = 0;

  Json toJson() const { return JsonObject{{"x", x}, {"y", y}, {"side", side}}; }
};

// What the host can tell of the user's input.
struct InputSample {
  std::optional<double> deliberateIdleSeconds;
  bool locked = false;
  std::optional<QString> frontmostBundleId;

  Json toJson() const {
    return JsonObject{{"deliberateIdleSeconds", omitIfNull(deliberateIdleSeconds)},
                      {"locked", locked},
                      {"frontmostBundleId", omitIfNull(frontmostBundleId)}};
  }
};

// A hint that the user may be back.
struct ReturnHint {
  bool locked = false;
  std::optional<double> idleSeconds;

  Json toJson() const { return JsonObject{{"locked", locked}, {"idleSeconds", omitIfNull(idleSeconds)}}; }
};

struct WindowOpening {
  QString trigger;

  Json toJson() const { return JsonObject{{"trigger", trigger}}; }
};

// App to host: the item and its menu.
inline constexpr ChannelMethod<bool> setEnabled{"setEnabled"};
inline constexpr ChannelMethod<ToolSignal> setToolSignal{"setToolSignal"};
inline constexpr ChannelMethod<std::optional<DayState>> setDayState{"setDayState"};  // Null: none to tell.
inline constexpr ChannelMethod<AwayState> setAwayState{"setAwayState"};
inline constexpr ChannelMethod<std::optional<std::int64_t>> setAwayResumesAt{"setAwayResumesAt"};  // Milliseconds.
inline constexpr ChannelMethod<bool> setKeepAwake{"setKeepAwake"};
inline constexpr ChannelMethod<void, InputSample> sampleUserInput{"sampleUserInput"};
// App to host: the panels. The readings are the App's documents: the gauges, the load band with a "severity", and the
// live demand (LiveDemand's members with "awaiting", "stopped" and "bell").
inline constexpr ChannelMethod<bool> setGaugesVisible{"setGaugesVisible"};
inline constexpr ChannelMethod<Json> updateGauges{"updateGauges"};
inline constexpr ChannelMethod<Json> updateTelemetry{"updateTelemetry"};
inline constexpr ChannelMethod<Json> updateLiveDemand{"updateLiveDemand"};
// The App's choice of light or dark for the panels; null follows the desktop.
inline constexpr ChannelMethod<std::optional<bool>> setPanelsDark{"setPanelsDark"};
inline constexpr ChannelMethod<bool> setFloatingCheckInVisible{"setFloatingCheckInVisible"};
inline constexpr ChannelMethod<bool> setFloatingCheckInMasked{"setFloatingCheckInMasked"};
inline constexpr ChannelMethod<ResolvedPoint> resolveFloatingCheckInPoint{"resolveFloatingCheckInPoint"};
inline constexpr ChannelMethod<DemoFrame> setFloatingCheckInDemoFrame{"setFloatingCheckInDemoFrame"};
inline constexpr ChannelMethod<Json> demoLiveDemand{"demoLiveDemand"};
inline constexpr ChannelMethod<Point> demoFloatingCheckInPulse{"demoFloatingCheckInPulse"};
inline constexpr ChannelMethod<> endFloatingCheckInDemo{"endFloatingCheckInDemo"};

// Host to App: the menu's commands.
inline constexpr ChannelMethod<> checkIn{"checkIn"};
inline constexpr ChannelMethod<> openToday{"openToday"};
inline constexpr ChannelMethod<> openConnections{"openConnections"};
inline constexpr ChannelMethod<> toggleGauges{"toggleGauges"};
inline constexpr ChannelMethod<> toggleFloatingCheckIn{"toggleFloatingCheckIn"};
inline constexpr ChannelMethod<> stepAway{"stepAway"};
inline constexpr ChannelMethod<> endAway{"endAway"};
inline constexpr ChannelMethod<WindowOpening> mainWindowOpened{"mainWindowOpened"};
// Host to App: the panels and the desktop.
inline constexpr ChannelMethod<> showFloatingCheckIn{"showFloatingCheckIn"};
inline constexpr ChannelMethod<Point> moodSelected{"moodSelected"};
inline constexpr ChannelMethod<Point> openFullCheckIn{"openFullCheckIn"};
inline constexpr ChannelMethod<> bellTapped{"bellTapped"};
inline constexpr ChannelMethod<> awayScreenUnlocked{"awayScreenUnlocked"};
inline constexpr ChannelMethod<ReturnHint> awayReturnCandidate{"awayReturnCandidate"};
// The reason and battery level that keep the Mac awake, as setAwayState has them; null when nothing does.
inline constexpr ChannelMethod<Json> keepAwakeGuard{"keepAwakeGuard"};

}  // namespace tavi::channels::status_item
