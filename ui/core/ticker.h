#pragma once

#include <functional>

#include "base/clock.h"

namespace tavi {

class Context;
class Tree;

// Calls back once a frame with the time since it was started. No frames run while the window is hidden.
class Ticker {
 public:
  using Handler = std::function<void(Duration elapsed)>;

  Ticker() = default;
  Ticker(const Ticker&) = delete;
  ~Ticker() { stop(); }

  // With a `step`, it calls back no more often than that, and while only such tickers run the window draws no frame
  // in between.
  void start(Context& context, Handler onTick, Duration step = {});
  void stop();
  bool isActive() const { return tree_ != nullptr; }

 private:
  friend class Tree;

  Tree* tree_ = nullptr;
  Duration startedAt_{};
  Duration step_{};
  Duration lastTick_{};
  Handler onTick_;
};

}  // namespace tavi
