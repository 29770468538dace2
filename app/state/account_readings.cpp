#include "app/state/account_readings.h"

#include "app/account/account_services.h"
#include "app/account/sync/sustain_axis_sync.h"
#include "app/model/care.h"
#include "app/model/clinician_suggestion.h"
#include "app/model/inferred_workload.h"
#include "app/model/wellbeing_records.h"
#include "app/readings/load/sustain/sustain_axes.h"
#include "app/readings/load/sustain/sustain_sync.h"
#include "app/readings/load/workload/context_workload.h"
#include "app/state/check_in_state.h"
#include "app/state/telemetry_state.h"
#include "app/store/work_record_repository.h"

namespace tavi {
namespace {

constexpr int kWellbeingHistoryDays = 14;

}  // namespace

struct AccountReadings::Held {
  std::optional<WellbeingMetricsBucket> latestWellbeing;
  std::vector<WellbeingMetricsBucket> earlierWellbeing;
  std::optional<ClinicianSuggestion> careSuggestion;
  std::optional<CareBridgeOffer> careBridgeOffer;
  bool careQuiet = false;
  std::vector<TlxWeekScores> inferredWeeks;
  std::vector<TlxContextWeek> inferredContextWeeks;
  std::vector<SustainAxisPayload> pulledAxes;
  std::optional<SustainSyncReport> lastSustainSync;
};

AccountReadings::AccountReadings(const StateServices& services, const CheckInState& checkIns,
                                 const TelemetryState& telemetry)
    : StateArea(services), checkIns_(checkIns), telemetry_(telemetry), held_(std::make_unique<Held>()) {}

AccountReadings::~AccountReadings() = default;

const std::optional<WellbeingMetricsBucket>& AccountReadings::latestWellbeing() const { return held_->latestWellbeing; }
const std::vector<WellbeingMetricsBucket>& AccountReadings::earlierWellbeing() const { return held_->earlierWellbeing; }
const std::optional<ClinicianSuggestion>& AccountReadings::careSuggestion() const { return held_->careSuggestion; }
const std::optional<CareBridgeOffer>& AccountReadings::careBridgeOffer() const { return held_->careBridgeOffer; }
bool AccountReadings::careQuiet() const { return held_->careQuiet; }
const std::vector<SustainAxisPayload>& AccountReadings::pulledAxes() const { return held_->pulledAxes; }
const std::optional<SustainSyncReport>& AccountReadings::lastSustainSync() const { return held_->lastSustainSync; }
const std::vector<TlxWeekScores>& AccountReadings::inferredWeeks() const { return held_->inferredWeeks; }
const std::vector<TlxContextWeek>& AccountReadings::inferredContextWeeks() const { return held_->inferredContextWeeks; }

SustainWireAbsence AccountReadings::recoveryAbsence() const {
  return tavi::recoveryAbsence(isSyncing(), pulledAxes(), lastSustainSync());
}

Task<ApiResult<void>> AccountReadings::refreshWellbeingMetrics() {
  ApiClient& api = account().apiClient;
  const QueryParameters range{{"from", today().plusDays(-kWellbeingHistoryDays).midnight().toIso()},
                              {"to", today().midnight().toIso()},
                              {"granularity", "day"}};
  const auto earlier = co_await api.get("/api/wellbeing/metrics/range", range);
  if (earlier && earlier->isArray()) held_->earlierWellbeing = *earlier->as<std::vector<WellbeingMetricsBucket>>();
  const auto latest = co_await api.get("/api/wellbeing/metrics/latest");
  if (latest && latest->isObject()) held_->latestWellbeing = latest->as<WellbeingMetricsBucket>();
  notifyListeners();
  co_return withoutBody(earlier ? latest : earlier);
}

Task<ApiResult<void>> AccountReadings::refreshCareSuggestion() {
  const auto fetched = co_await account().careSuggestions.fetchSuggestion();
  if (!fetched) co_return fetched.error();
  const auto suggestion = suggestionAfterFetch(held_->careSuggestion, *fetched);
  if (std::exchange(held_->careSuggestion, suggestion) != suggestion) notifyListeners();
  co_return {};
}

void AccountReadings::respondToCareSuggestion(bool accept) {
  if (!held_->careSuggestion) return;
  answers_.start([this, accept, id = held_->careSuggestion->id]() -> Task<> {
    const auto posted = co_await account().careSuggestions.respond(id, accept);
    if (!posted) logLine("AccountReadings.respondToCareSuggestion failed: {}", describeErrorKind(posted.error()));
    if (!held_->careSuggestion || held_->careSuggestion->id != id) co_return;
    const auto status = accept ? ClinicianSuggestionStatus::accepted : ClinicianSuggestionStatus::declined;
    held_->careSuggestion = held_->careSuggestion->withResponse(status, now());
    notifyListeners();
  });
}

Task<ApiResult<void>> AccountReadings::refreshCareBridge() {
  auto fetched = co_await account().care.fetchBridgeOffer();
  if (!fetched) co_return fetched.error();
  held_->careBridgeOffer = std::move(*fetched);
  notifyListeners();
  co_return {};
}

Task<ApiResult<void>> AccountReadings::refreshCareQuiet() {
  const auto quiet = co_await account().care.fetchQuiet();
  if (!quiet) co_return quiet.error();
  if (std::exchange(held_->careQuiet, *quiet) != *quiet) notifyListeners();
  co_return {};
}

Future<ApiResult<void>> AccountReadings::respondToCareBridge(CareBridgeAnswer answer) {
  const auto offerId = held_->careBridgeOffer ? held_->careBridgeOffer->offerId : std::nullopt;
  const bool acceptance =
      answer == CareBridgeAnswer::acceptedConversation || answer == CareBridgeAnswer::acceptedSupport;
  if (!acceptance || !offerId) {
    held_->careBridgeOffer.reset();
    notifyListeners();
  }
  if (!offerId) return answers_.share(readyTask(ApiResult<void>{}));
  return answers_.share([this, id = *offerId, answer, acceptance]() -> Task<ApiResult<void>> {
    auto sent = co_await account().care.respondToBridgeOffer(id, answer);
    if (!sent) {
      logLine("[care] answer not sent: {}", describeErrorKind(sent.error()));
      co_return sent;
    }
    // A sync pass may have brought another offer meanwhile; only this one is answered.
    if (acceptance && held_->careBridgeOffer && held_->careBridgeOffer->offerId == id) {
      held_->careBridgeOffer.reset();
      notifyListeners();
    }
    co_return sent;
  });
}

Task<ApiResult<void>> AccountReadings::syncTlxWeekly() {
  const auto userId = co_await account().session.readUserId();
  if (!userId) co_return {};
  const auto weeks = co_await account().weeklyMetrics.fetchWeeklyScores(*userId);
  if (!weeks) co_return {};
  held_->inferredWeeks = *weeks;
  notifyListeners();

  const Date week = today().weekStart();
  auto stored = asStepResult(repository().syncWeeklyReadingPairs(now(), *weeks));
  if (stored) stored = keepPrediction(TlxPrediction::make(isCalibrated(), *weeks, now(), week));
  if (!stored) co_return stored;

  const auto byContext = co_await account().weeklyMetrics.fetchWeeklyByContext(*userId);
  if (byContext) held_->inferredContextWeeks = *byContext;
  stored = keepPrediction(byContext ? hotspotPrediction(isCalibrated(), *byContext, now(), week) : std::nullopt);
  // The week's predictions are stored by now, and what is derived from them reads them again.
  notifyListeners();
  co_return stored;
}

bool AccountReadings::isCalibrated() const {
  return tlxIsCalibrated({.selfReports = int(repository().read(kinds::kTlxSelfReports).valueOr({}).size()),
                          .audits = int(repository().read(kinds::kTlxAudits).valueOr({}).size())});
}

ApiResult<void> AccountReadings::keepPrediction(const std::optional<TlxPrediction>& prediction) {
  return asStepResult(prediction ? repository().writeTlxPrediction(*prediction) : Result<>());
}

Task<> AccountReadings::syncSustainAxes(QStringList siblingFailures) {
  const auto weekSince = [this](std::optional<DateTime> start) {
    return computeSustainAxes(checkIns_.earliestFirst(), telemetry_.demandBucketsByTime(), now(), {.start = start});
  };
  const auto userId = co_await account().session.readUserId();
  SustainSyncRun run =
      co_await tavi::syncSustainAxes(account().sustainAxes, clock(), weekSince(weekStartOf(now())), weekSince({}));
  run.report.account = userId;
  run.report.siblingFailures = siblingFailures;
  logLine("[tavi.sustain] {}", run.report.logLine());
  held_->lastSustainSync = run.report;
  held_->pulledAxes = run.pulled;
  notifyListeners();
}

void AccountReadings::forget() {
  *held_ = {};
  notifyListeners();
}

}  // namespace tavi
