#include "app/state/sleep_state.h"

#include "app/account/account_services.h"
#include "app/account/sources/sleep_sources.h"
#include "app/studies/consent_services.h"

namespace tavi {

SleepState::SleepState(const StateServices& services)
    : StateArea(services), switches_(consents().switches.listen([this] {
        // What a panel asked for goes with the sync, and is read again once the sync is back.
        if (isSyncing()) {
          dayChanged();
        } else if (nightBefore_.held || range_.held || !reads_.isIdle()) {
          forget();
        }
      })) {}

template <class Value, class Read>
void SleepState::load(Held<Value>& slot, Read read) {
  slot.wanted = true;
  const Date day = today();
  if (!isSyncing() || slot.readFor == day || slot.reading == day) return;
  slot.reading = day;
  reads_.start([this, &slot, read, day]() -> Task<> {
    const auto userId = co_await account().session.readUserId();
    std::optional<Value> value = co_await read(SleepDurationSource{account().healthSeries, userId}, day);
    slot.reading.reset();
    // A failed or empty read keeps what is held, and the next ask tries again.
    if (!value) co_return;
    slot.held = std::move(value);
    slot.readFor = day;
    notifyListeners();
  });
}

void SleepState::loadNightBeforeRows() {
  load(nightBefore_, [this](SleepDurationSource sleep, Date day) -> Task<std::optional<NightBeforeRows>> {
    co_return co_await NightBeforeSource{sleep, account().toolTelemetry}.rows(sevenDaysEnding(day));
  });
}

void SleepState::loadSleepRangeNights() {
  load(range_, [](SleepDurationSource sleep, Date day) -> Task<std::optional<SleepNights>> {
    co_return co_await sleep.forDays(sevenDaysEnding(day));
  });
}

void SleepState::dayChanged() {
  if (nightBefore_.wanted) loadNightBeforeRows();
  if (range_.wanted) loadSleepRangeNights();
}

void SleepState::forget() {
  reads_.cancelAll();
  nightBefore_ = {.wanted = nightBefore_.wanted};
  range_ = {.wanted = range_.wanted};
  notifyListeners();
}

}  // namespace tavi
