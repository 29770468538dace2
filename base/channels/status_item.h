#pragma once

#include "base/channel.h"

// korvia/status_item: the menu bar item, its menu and its two floating panels (the gauges and the floating check-in).
namespace tavi::channels::status_item {

inline constexpr char kName[] = "korvia/status_item";

// A whole number, and nothing for any other value.
inline std::optional<int> wholeNumber(const Json& value) {
  const auto whole = value.as<int>();
  return whole && value.as<double>() == *whole ? whole : std::nullopt;
}

// A cell of the mood map.
struct Point {
  int x = 0;
  int y = 0;

  Json toJson() const { return JsonObject{{"x", x}, {"y", y}}; }
  // Nothing unless both are whole numbers.
  static std::optional<Point> fromJson(const Json& json) {
    const auto x = wholeNumber(json["x"]);
    const auto y = wholeNumber(json["y"]);
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
  }

  bool operator==(const Point&) const = default;
};

// The App's answer to a point that the floating check-in offered: taken, or not.
struct ResolvedPoint {
  int x = 0;
  int y = 0;
  bool captured = false;

  Json toJson() const { return JsonObject{{"x", x}, {"y", y}, {"captured", captured}}; }
  static std::optional<ResolvedPoint> fromJson(const Json& json) {
    const auto point = Point::fromJson(json);
    if (!point) return std::nullopt;
    return ResolvedPoint{point->x, point->y, json["captured"].isTrue()};
  }

  bool operator==(const ResolvedPoint&) const = default;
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
  // Nothing unless all three are numbers.
  static std::optional<DemoFrame> fromJson(const Json& json) {
    const auto x = json.get<double>("x");
    const auto y = json.get<double>("y");
    const auto side = json.get<double>("side");
    if (!x || !y || !side) return std::nullopt;
    return DemoFrame{*x, *y, *side};
  }

  bool operator==(const DemoFrame&) const = default;
};

// The load band, a document of the App's, for the floating check-in, which reads only its "severity".
struct Telemetry {
  JsonObject band;
  std::optional<int> severity;  // The live demand's, in place of the band's own; nothing keeps the band's.

  Json toJson() const {
    JsonObject members = band;
    if (severity) members.set("severity", *severity);
    return members;
  }
  static Telemetry fromJson(const Json& json) { return {json.members(), wholeNumber(json["severity"])}; }
};

// What the coding agents demand right now: the levels of the two waters, the kind of the latest impulse, how many
// agents wait for an answer, why one stopped, and the settle bell's state.
struct LiveDemand {
  std::optional<double> y;
  std::optional<double> x;
  std::optional<QString> impulse;
  std::optional<int> awaiting;
  std::optional<QString> stopped;
  std::optional<QString> bell;

  Json toJson() const {
    return JsonObject{{"y", omitIfNull(y)},
                      {"x", omitIfNull(x)},
                      {"impulse", omitIfNull(impulse)},
                      {"awaiting", omitIfNull(awaiting)},
                      {"stopped", omitIfNull(stopped)},
                      {"bell", omitIfNull(bell)}};
  }
  // Nothing for anything but an object.
  static std::optional<LiveDemand> fromJson(const Json& json) {
    if (!json.isObject()) return std::nullopt;
    return LiveDemand{.y = json.get<double>("y"),
                      .x = json.get<double>("x"),
                      .impulse = json.get<QString>("impulse"),
                      .awaiting = json.get<int>("awaiting"),
                      .stopped = json.get<QString>("stopped"),
                      .bell = json.get<QString>("bell")};
  }

  bool operator==(const LiveDemand&) const = default;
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
// App to host: the panels. The gauges are the App's document.
inline constexpr ChannelMethod<bool> setGaugesVisible{"setGaugesVisible"};
inline constexpr ChannelMethod<Json> updateGauges{"updateGauges"};
inline constexpr ChannelMethod<Telemetry> updateTelemetry{"updateTelemetry"};
inline constexpr ChannelMethod<LiveDemand> updateLiveDemand{"updateLiveDemand"};
// The App's choice of light or dark for the panels; null follows the desktop.
inline constexpr ChannelMethod<std::optional<bool>> setPanelsDark{"setPanelsDark"};
inline constexpr ChannelMethod<bool> setFloatingCheckInVisible{"setFloatingCheckInVisible"};
inline constexpr ChannelMethod<bool> setFloatingCheckInMasked{"setFloatingCheckInMasked"};
inline constexpr ChannelMethod<ResolvedPoint> resolveFloatingCheckInPoint{"resolveFloatingCheckInPoint"};
// A point that the floating check-in sent and the App could not keep: the panel says so and holds it for another try.
inline constexpr ChannelMethod<Point> floatingCheckInNotSaved{"floatingCheckInNotSaved"};
inline constexpr ChannelMethod<DemoFrame> setFloatingCheckInDemoFrame{"setFloatingCheckInDemoFrame"};
inline constexpr ChannelMethod<LiveDemand> demoLiveDemand{"demoLiveDemand"};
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
