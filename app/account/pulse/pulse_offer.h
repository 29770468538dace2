#pragma once

#include <functional>

#include "app/account/pulse/pulse_api.h"
#include "app/store/model_store_file.h"
#include "app/store/preferences.h"
#include "base/clock.h"
#include "base/notifier.h"

// The survey wave on offer, if any, and one wave as it is answered.
namespace tavi {

enum class PulseOutcome { completed, skipped, left };

// One session of a wave, from its first item to its last. It and what it is given outlive its tasks.
class PulseRun {
 public:
  PulseRun(PulseApi& pulse, PulseSession session, PulseModule module)
      : pulse_(pulse), session_(std::move(session)), module_(std::move(module)) {}

  const PulseModule& module() const { return module_; }
  int index() const { return index_; }
  // Nothing once every item has its answer.
  const PulseItem* currentItem() const;
  bool isFinished() const { return index_ >= int(module_.items.size()); }
  // The item's own, or else the module's.
  std::vector<PulseResponseOption> optionsFor() const;

  // True when it was saved; the run then moves on to the next item.
  Task<bool> answer(PulseResponseOption option);
  Task<bool> complete();
  // A failure is only logged.
  Task<> skip();

 private:
  PulseApi& pulse_;
  PulseSession session_;
  PulseModule module_;
  int index_ = 0;
};

// Whether a wave is offered, which only a linked account is asked, and whether the user put it off for the rest of
// the local day. It and what it is given outlive its tasks.
class PulseOffer final : public ChangeNotifier {
 public:
  using LinkedCheck = std::function<Task<bool>()>;

  PulseOffer(PulseApi& pulse, ModelStoreFile& settings, Clock& clock, LinkedCheck linked)
      : pulse_(pulse), settings_(settings), clock_(clock), linked_(std::move(linked)) {}

  const std::optional<OfferedWave>& offer() const { return offer_; }
  // Until the local date changes, whatever the clocks do meanwhile.
  bool isDeferredToday() const;

  Task<> runDueWaveCheck();
  // Opens a session for the offered wave; nothing when there is none or it could not be opened.
  Task<std::unique_ptr<PulseRun>> start();
  void deferForToday();

 private:
  PulseApi& pulse_;
  ModelStoreFile& settings_;
  Clock& clock_;
  LinkedCheck linked_;
  std::optional<OfferedWave> offer_;
  std::optional<QString> deferredOn_;
};

}  // namespace tavi
