#include "app/live/away/away_controller.h"

#include "base/log.h"

namespace tavi {
namespace {

constexpr Duration kReleaseAfterQuiet = 45s;
constexpr Duration kRenewalPeriod = 60s;
constexpr Duration kReturnIdleLimit = 10s;
constexpr double kLongestIdleSeconds = 48 * 60 * 60;

bool nothingRuns(const LiveDemand& reading) { return reading.y <= 0.001 && reading.working == 0; }
bool isQuiet(const LiveDemand& reading) { return nothingRuns(reading) && !reading.resumesAt; }

}  // namespace

std::optional<KeepAwakeGuard> KeepAwakeGuard::fromHostCall(const Json& arguments) {
  const auto reason = arguments.get<QString>("reason");
  if (!reason) return std::nullopt;
  return KeepAwakeGuard{kKeepAwakeReasons.fromId(reason).value_or(KeepAwakeReason::other),
                        arguments.get<int>("batteryPercent")};
}

ReturnCandidate ReturnCandidate::fromHostCall(const Json& arguments) {
  if (!arguments.isNull() && !arguments.isObject()) throw JsonError("Expected a map");
  ReturnCandidate candidate{.locked = arguments.nullable<bool>("locked").value_or(false)};
  if (const auto idle = arguments.nullable<double>("idleSeconds"); idle && std::isfinite(*idle))
    candidate.idle = milliseconds(roundToInt64(clampTo(*idle, 0, kLongestIdleSeconds) * 1000));
  return candidate;
}

AwayController::AwayController(const LiveDemandSource& live, SetKeepAwake hostSetKeepAwake,
                               platform::ScreenSaver& screenSaver, Clock& clock)
    : live_(live),
      hostSetKeepAwake_(std::move(hostSetKeepAwake)),
      screenSaver_(screenSaver),
      release_(clock),
      renewal_(clock) {}

AwayController::~AwayController() {
  if (holdsLease()) hostSetKeepAwake_(false);
}

void AwayController::stepAway() {
  if (isAway()) return;
  following_ = live_.listen([this] { evaluate(); });
  evaluate();
  tasks_.start(startScreenSaver());
}

Task<> AwayController::startScreenSaver() {
  const Result<> started = co_await screenSaver_.start();
  if (started) co_return;
  logLine("[away] the screen saver did not start: {}", started.error().message);
  end();
}

void AwayController::end() {
  following_.cancel();
  release_.cancel();
  returnLease();
}

void AwayController::userReturned() {
  if (isAway()) end();
}

void AwayController::onReturnCandidate(const ReturnCandidate& candidate) {
  if (!candidate.locked && candidate.idle <= kReturnIdleLimit) userReturned();
}

void AwayController::onKeepAwakeGuard(const std::optional<KeepAwakeGuard>& guard) {
  if (!holdsLease()) return;
  keepAwakeGuard_.set(guard);
  publishStatus();
}

void AwayController::evaluate() {
  if (!isQuiet(live_.demand())) {
    release_.cancel();
    if (!holdsLease()) tasks_.start(requestLease());
  } else if (holdsLease() && !release_.isActive()) {
    release_.once(kReleaseAfterQuiet, [this] { returnLease(); });
  }
  publishStatus();
}

Task<> AwayController::requestLease() {
  renewal_.every(kRenewalPeriod, [this] { hostSetKeepAwake_(true); });
  if (co_await hostSetKeepAwake_(true)) co_return;
  renewal_.cancel();
  publishStatus();
}

void AwayController::returnLease() {
  if (holdsLease()) {
    renewal_.cancel();
    hostSetKeepAwake_(false);
  }
  publishStatus();
  keepAwakeGuard_.set(std::nullopt);
}

AwayStatus AwayController::currentStatus() const {
  const LiveDemand& reading = live_.demand();
  if (!isAway()) return AwayStatus::off;
  if (!holdsLease()) return reading.awaiting > 0 ? AwayStatus::waiting : AwayStatus::settled;
  if (keepAwakeGuard_.value()) return AwayStatus::released;
  return nothingRuns(reading) && reading.resumesAt ? AwayStatus::limitHold : AwayStatus::holding;
}

void AwayController::publishStatus() {
  const AwayStatus status = currentStatus();
  resumesAt_.set(status == AwayStatus::limitHold ? live_.demand().resumesAt : std::nullopt);
  status_.set(status);
}

}  // namespace tavi
