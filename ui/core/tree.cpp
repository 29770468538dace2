#include "ui/core/tree.h"

#include <QImage>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace tavi {

Tree::Tree(Clock& clock, TreeHost& host, Frame frame, MakePainter painter)
    : clock_(clock), host_(host), frame_(frame), frameRequested_(true) {
  painter_ = &painter(*this);
  const Widget empty = frame_({});
  root_ = Node::inflate(empty);
  root_->mount(*this, nullptr, empty);
}

Tree::~Tree() {
  painter_->frameEnded();
  // Keeps what is being disposed of from asking the host for frames.
  inFrame_ = true;
  root_->unmount();
  root_.reset();
  while (!tickers_.empty()) tickers_.back()->stop();
}

void Tree::setRoot(Widget widget) {
  nextRoot_ = frame_(std::move(widget));
  frameRequested_ = false;
  requestFrame();
}

void Tree::resize(QSizeF size, double pixelRatio) {
  if (size == size_ && pixelRatio == pixelRatio_) return;
  size_ = size;
  pixelRatio_ = pixelRatio;
  painter_->resize({static_cast<int>(std::ceil(size.width() * pixelRatio)),
                    static_cast<int>(std::ceil(size.height() * pixelRatio))});
  damage_.take();
  damage_.add(surface().rect());
  resized_.notifyListeners();
  requestFrame();
}

void Tree::requestFrame() {
  if (inFrame_ || std::exchange(frameRequested_, true)) return;
  host_.scheduleFrame();
}

void Tree::afterFrame(Node& owner, Callback callback) {
  frameCallbacks_.push_back({&owner, std::move(callback)});
  requestFrame();
}

QRegion Tree::renderFrame() {
  frameRequested_ = false;
  inFrame_ = true;
  const auto endFrame = qScopeGuard([this] {
    inFrame_ = false;
    // Also when the frame has failed before its paint.
    painter_->frameEnded();
  });
  tick();
  buildAndLayOut();
  const QRegion painted = paintDamage();
  // A part may make another.
  for (size_t i = 0; i < parts_.size(); ++i) parts_[i]->painted();
  for (const FrameCallback& callback : std::exchange(frameCallbacks_, {})) {
    if (callback.owner) callback.run();
  }
  inFrame_ = false;
  if (hasChanges()) {
    requestFrame();
  } else if (!tickers_.empty()) {
    host_.scheduleFrame();
  }
  return painted;
}

Duration Tree::nextFrameIn() const {
  if (frameRequested_ || hasChanges()) return {};
  const Duration now = animationTime_ + std::max(clock_.now() - lastRead_, Duration{});
  std::optional<Duration> next;
  for (const Ticker* ticker : tickers_) {
    const Duration due = ticker->step_ > Duration{} ? ticker->lastTick_ + ticker->step_ - now : Duration{};
    next = std::min(next.value_or(due), due);
  }
  return std::max(next.value_or(Duration{}), Duration{});
}

bool Tree::hasChanges() const { return isDirty() || root_->unsettled_ || nextRoot_ || !frameCallbacks_.empty(); }

bool Tree::isDirty() const { return root_->needsBuild_ || root_->descendantNeedsBuild_ || root_->needsLayout_; }

Duration Tree::animationTime() {
  const DateTime now = clock_.now();
  return animationTime_ += std::max(now - std::exchange(lastRead_, now), Duration{});
}

void Tree::tick() {
  const Duration now = animationTime();
  // A frame may come a little before a stepped ticker is due; it ticks then rather than a whole frame late.
  constexpr Duration kEarly = 2ms;
  // A handler may stop any ticker, its own included.
  for (Ticker* ticker : std::vector(tickers_)) {
    if (std::ranges::find(tickers_, ticker) == tickers_.end()) continue;
    if (ticker->step_ > Duration{} && now - ticker->lastTick_ < ticker->step_ - kEarly) continue;
    ticker->lastTick_ = now;
    const Ticker::Handler handler = ticker->onTick_;
    handler(now - ticker->startedAt_);
  }
}

void Tree::buildAndLayOut() {
  // Layout and focus can make widgets dirty again. What has not come to rest by then waits for the next frame.
  constexpr int kMaxRounds = 4;
  if (nextRoot_) root_->replaceDescription(*std::exchange(nextRoot_, std::nullopt));
  for (int round = 0; round == 0 || (round < kMaxRounds && isDirty()); ++round) {
    root_->flushBuild();
    root_->layout(Constraints::tight(size_));
    for (size_t i = 0; i < parts_.size(); ++i) parts_[i]->laidOut();
  }
}

QRegion Tree::paintDamage() {
  root_->settle(&damage_, QTransform::fromScale(pixelRatio_, pixelRatio_), surface().rect());
  const std::vector<QRect> damaged = damage_.take();
  painter_->paint(*root_, damaged);
  QRegion painted;
  for (const QRect& rect : damaged) painted += rect;
  return painted;
}

}  // namespace tavi
