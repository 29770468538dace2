#include "app/live/sessions/live_demand_model.h"

#include <algorithm>
#include <cmath>

#include "app/model/check_in.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr int kSchema = 3;
constexpr int kDaysKept = 7;
constexpr std::size_t kDaysToCalibrate = 3;
constexpr double kSmoothingSeconds = 60;
constexpr double kPeakHalfLifeSeconds = 45 * 60;

constexpr double kFullY = 0.95;
constexpr double kFullX = 0.9;
constexpr double kLeastTypicalIntensity = 0.8;
constexpr double kLeastTypicalInFlight = 2;
constexpr double kUncalibratedRatePerSession = 0.3255;

double secondsIn(Duration span) { return std::chrono::duration<double>(span).count(); }

// How much of the gauge a ratio to the usual fills: a quick first rise, so that any work shows, then a straight line.
double gaugeShare(double ratio) {
  constexpr double kKnee = 0.35;
  constexpr double kShareAtKnee = 0.26;
  constexpr double kRise = 0.12;
  if (ratio <= 0) return 0;
  if (ratio >= 1) return 1;
  if (ratio <= kKnee) return kShareAtKnee * (1 - std::exp(-ratio / kRise)) / (1 - std::exp(-kKnee / kRise));
  return kShareAtKnee + (1 - kShareAtKnee) * (ratio - kKnee) / (1 - kKnee);
}

std::vector<double> valuesOf(const std::map<QString, double>& peaks) {
  return mapped(peaks, [](const auto& entry) { return entry.second; });
}

std::map<QString, double> readPeaks(const Json& stored) {
  std::map<QString, double> peaks;
  for (const auto& [day, value] : stored.members())
    if (const auto peak = value.as<double>(); peak && std::isfinite(*peak)) peaks[day] = *peak;
  return peaks;
}

Json peaksToJson(const std::map<QString, double>& peaks) {
  JsonObject json;
  for (const auto& [day, peak] : peaks) json.append(day, peak);
  return json;
}

}  // namespace

double DecayedPeak::today(DateTime now) const {
  if (at.localDate() != now.localDate()) return 0;
  return value * std::pow(0.5, std::max(0.0, secondsIn(now - at)) / kPeakHalfLifeSeconds);
}

void DecayedPeak::bump(double candidate, DateTime now) { *this = {std::max(today(now), candidate), now}; }

void LiveDemandModel::restore(const Json& stored) {
  *this = {};
  if (stored["schema"] != Json(kSchema)) return;
  dailyPeakIntensity_ = readPeaks(stored["y"]);
  dailyPeakInFlight_ = readPeaks(stored["x"]);
  const Json& carried = stored["carried"];
  if (const double value = carried.get<double>("y", 0); value > 0 && carried["at"].isInt())
    carried_ = {value, DateTime::fromMilliseconds(carried.require<std::int64_t>("at"))};
}

Json LiveDemandModel::toJson() const {
  const JsonObject carried{{"y", carried_.value}, {"at", carried_.at.millisecondsSinceEpoch()}};
  return JsonObject{{"schema", kSchema},
                    {"y", peaksToJson(dailyPeakIntensity_)},
                    {"x", peaksToJson(dailyPeakInFlight_)},
                    {"carried", onlyIf(carried_.value > 0, carried)}};
}

void LiveDemandModel::update(Duration elapsed, DateTime now, int inFlight, double intensity) {
  const Duration step = std::max(elapsed, now - lastUpdateAt_.value_or(now));
  lastUpdateAt_ = now;
  const bool anchored = isAnchored(now);
  if (std::isfinite(intensity)) {
    const double pull = 1 - std::exp(-secondsIn(step) / kSmoothingSeconds);
    smoothedIntensity_ += (intensity - smoothedIntensity_) * pull;
    if (anchored) anchorSmoothed_ += (intensity - anchorSmoothed_) * pull;
  }

  if (intensity > 0 || inFlight > 0) {
    const QString today = dayKey(now);
    dailyPeakIntensity_[today] = std::max(todayValue(now), smoothedIntensity_);
    double& peakInFlight = dailyPeakInFlight_[today];
    peakInFlight = std::max<double>(peakInFlight, inFlight);
    carried_.bump(smoothedIntensity_, now);
    if (anchored) anchorCarried_.bump(anchorSmoothed_, now);
  }

  const QString oldestKept = now.localDate().plusDays(1 - kDaysKept).key();
  for (DailyPeaks* peaks : {&dailyPeakIntensity_, &dailyPeakInFlight_})
    peaks->erase(peaks->begin(), peaks->lower_bound(oldestKept));
}

double LiveDemandModel::gaugeY(double intensity) const {
  return (isCalibrated() ? gaugeShare(intensity / typicalIntensity()) : 1 - std::exp(-intensity)) * kFullY;
}

double LiveDemandModel::gaugeX(int inFlight) const {
  if (!isCalibrated()) return (1 - std::exp(-kUncalibratedRatePerSession * inFlight)) * kFullX;
  return gaugeShare(inFlight / typicalLevel(valuesOf(dailyPeakInFlight_), kLeastTypicalInFlight)) * kFullX;
}

bool LiveDemandModel::isCalibrated() const { return dailyPeakIntensity_.size() >= kDaysToCalibrate; }

void LiveDemandModel::rollDay(DateTime anchor) {
  if (anchor == anchor_) return;
  anchor_ = anchor;
  anchorSmoothed_ = 0;
  anchorCarried_ = {};
}

double LiveDemandModel::todayValue(DateTime now) const {
  const auto peak = dailyPeakIntensity_.find(dayKey(now));
  return peak == dailyPeakIntensity_.end() ? 0 : peak->second;
}

int LiveDemandModel::severityToday(DateTime now) const {
  if (!dailyPeakIntensity_.contains(dayKey(now))) return -1;
  const double ratio = (isAnchored(now) ? todayDecayed(now) : todayDecayedAlt(now)) / typicalIntensity();
  if (ratio >= 1.1) return 4;
  if (ratio >= 0.75) return 3;
  return ratio >= 0.4 ? 2 : 0;
}

double LiveDemandModel::typicalLevel(std::vector<double> values, double floor) {
  std::erase_if(values, [](double value) { return value <= 0; });
  if (values.empty()) return floor;
  std::ranges::sort(values);
  if (values.size() < 3) return std::max(floor, values.back());
  return std::max(floor, *meanOf(std::span(values).subspan(1, values.size() - 2)));
}

bool LiveDemandModel::isAnchored(DateTime now) const {
  return anchor_ && now >= *anchor_ && anchor_->localDate() == now.localDate();
}

double LiveDemandModel::typicalIntensity() const {
  return typicalLevel(valuesOf(dailyPeakIntensity_), kLeastTypicalIntensity);
}

const CheckIn* anchorCheckInOf(std::span<const CheckIn> earliestFirst, DateTime now) {
  for (auto checkIn = earliestFirst.rbegin(); checkIn != earliestFirst.rend(); ++checkIn) {
    if (checkIn->at > now) continue;
    if (checkIn->at.localDate() != now.localDate()) break;
    if (checkIn->moodX) return &*checkIn;
  }
  return nullptr;
}

}  // namespace tavi
