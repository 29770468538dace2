#include "app/account/pulse/pulse_offer.h"

#include "base/log.h"

namespace tavi {

const PulseItem* PulseRun::currentItem() const { return isFinished() ? nullptr : &module_.items[index_]; }

std::vector<PulseResponseOption> PulseRun::optionsFor() const {
  const PulseItem* item = currentItem();
  if (!item) return {};
  return item->responseOptions.empty() ? module_.responseOptions : item->responseOptions;
}

Task<bool> PulseRun::answer(PulseResponseOption option) {
  const PulseItem* item = currentItem();
  if (!item) co_return false;
  const auto saved = co_await pulse_.answer(session_.sessionId, item->id, option.value);
  if (!saved) {
    logLine("PulseRun.answer failed: {}", saved.error().message);
    co_return false;
  }
  ++index_;
  co_return true;
}

Task<bool> PulseRun::complete() {
  const auto done = co_await pulse_.complete(session_.sessionId);
  if (!done) logLine("PulseRun.complete failed: {}", done.error().message);
  co_return bool(done);
}

Task<> PulseRun::skip() {
  const auto skipped = co_await pulse_.skip(session_.sessionId);
  if (!skipped) logLine("PulseRun.skip failed: {}", skipped.error().message);
}

bool PulseOffer::isDeferredToday() const { return deferredOn_ == clock_.today().key(); }

Task<> PulseOffer::runDueWaveCheck() {
  deferredOn_ = settings_.valueOf(kPulseDeferredOnKey).as<QString>();
  offer_.reset();
  if (co_await linked_()) offer_ = co_await checkDueWave(pulse_);
  notifyListeners();
}

Task<std::unique_ptr<PulseRun>> PulseOffer::start() {
  if (!offer_) co_return nullptr;
  const PulseModule module = offer_->module;
  const auto session = co_await pulse_.startSession();
  if (!session) {
    logLine("PulseOffer.start failed: {}", session.error().message);
    co_return nullptr;
  }
  if (!*session) {
    co_await runDueWaveCheck();  // The wave may have closed meanwhile.
    co_return nullptr;
  }
  co_return std::make_unique<PulseRun>(pulse_, **session, module);
}

void PulseOffer::deferForToday() {
  deferredOn_ = clock_.today().key();
  notifyListeners();
  if (!settings_.setValue(kPulseDeferredOnKey, *deferredOn_))
    logLine("PulseOffer.deferForToday: the day could not be kept");
}

}  // namespace tavi
