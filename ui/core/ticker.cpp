#include "ui/core/ticker.h"

#include "ui/core/tree.h"

namespace tavi {

void Ticker::start(Context& context, Handler onTick, Duration step) {
  stop();
  tree_ = &static_cast<Node&>(context).tree();
  startedAt_ = tree_->animationTime();
  step_ = step;
  lastTick_ = startedAt_ - step;
  onTick_ = std::move(onTick);
  tree_->tickers_.push_back(this);
  tree_->requestFrame();
}

void Ticker::stop() {
  if (tree_) std::erase(std::exchange(tree_, nullptr)->tickers_, this);
}

}  // namespace tavi
