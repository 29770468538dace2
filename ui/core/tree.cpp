#include "ui/core/tree.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "ui/paint/canvas.h"

namespace tavi {

// The picture is painted by whichever thread begins it first: the UI thread, once the frame needs it, paints it itself
// rather than wait for a thread that a busy machine has not run yet, and waits only for one already painting.
struct Tree::PaintingAhead {
  enum Stage { waiting, painting, painted, leftOut };

  explicit PaintingAhead(std::function<void()> paint) : paint_(std::move(paint)) {
    thread_ = std::jthread([this] { paintIfWaiting(); });
  }

  // Whether the picture is there once this returns; `paint` false leaves it out if nothing has begun it.
  bool finish(bool paint) {
    if (paint) paintIfWaiting();
    int expected = waiting;
    if (stage_.compare_exchange_strong(expected, leftOut)) return false;
    stage_.wait(painting);
    return stage_.load() == painted;
  }

 private:
  void paintIfWaiting() {
    int expected = waiting;
    if (!stage_.compare_exchange_strong(expected, painting)) return;
    paint_();
    stage_.store(painted);
    stage_.notify_all();
  }

  std::function<void()> paint_;
  std::atomic<int> stage_ = waiting;
  std::jthread thread_;  // Last, so that it ends before what it uses.
};

Tree::Tree(Clock& clock, TreeHost& host, Frame frame)
    : clock_(clock), host_(host), frame_(frame), frameRequested_(true) {
  const Widget empty = frame_({});
  root_ = Node::inflate(empty);
  root_->mount(*this, nullptr, empty);
}

Tree::~Tree() {
  waitForPaintAhead(false);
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
  waitForPaintAhead(false);
  paintedAhead_ = nullptr;
  size_ = size;
  pixelRatio_ = pixelRatio;
  surface_ = QImage(static_cast<int>(std::ceil(size.width() * pixelRatio)),
                    static_cast<int>(std::ceil(size.height() * pixelRatio)), QImage::Format_ARGB32_Premultiplied);
  freshSurface_ = true;
  damage_.take();
  damage_.add(surface_.rect());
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
    waitForPaintAhead(false);
    paintedAhead_ = nullptr;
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

void Tree::paintAhead(const Node& owner, std::function<void(Canvas&)> paint) {
  if (!freshSurface_ || paintedAhead_ || surface_.isNull()) return;
  paintedAhead_ = &owner;
  // As the frame's canvas begins, clipped to the whole surface.
  paintingAhead_ =
      std::make_unique<PaintingAhead>([surface = &surface_, ratio = pixelRatio_, paint = std::move(paint)] {
        Canvas canvas(*surface, ratio);
        canvas.clipRect(QRectF(QPointF(), QSizeF(surface->size()) / ratio));
        paint(canvas);
      });
}

bool Tree::takePaintedAhead(const Node& owner, const Canvas& canvas, const QRectF& rect) {
  if (paintedAhead_ != &owner) return false;
  paintedAhead_ = nullptr;
  const bool taken = canvas.coversUntouched(surface_, rect);
  takenAhead_ += taken ? 1 : 0;
  return taken;
}

void Tree::waitForPaintAhead(bool paint) {
  if (!paintingAhead_) return;
  if (!paintingAhead_->finish(paint)) paintedAhead_ = nullptr;
  // A thread that has not run yet ends without painting, when it comes.
  spentAhead_ = std::exchange(paintingAhead_, nullptr);
}

QRegion Tree::paintDamage() {
  waitForPaintAhead(true);
  root_->settle(&damage_, QTransform::fromScale(pixelRatio_, pixelRatio_), surface_.rect());
  const std::vector<QRect> damaged = damage_.take();
  // What was painted ahead is the frame's first picture only if the frame paints the whole surface at once.
  if (damaged.size() != 1 || damaged.front() != surface_.rect()) paintedAhead_ = nullptr;
  freshSurface_ = false;
  QRegion painted;
  for (const QRect& rect : damaged) {
    const QRectF visible(QPointF(rect.topLeft()) / pixelRatio_, QSizeF(rect.size()) / pixelRatio_);
    Canvas canvas(surface_, pixelRatio_);
    canvas.clipRect(visible);
    // A window's backdrop most often covers it whole, and clearing what it covers costs as much as painting it.
    if (!root_->paintsOpaquely(visible))
      canvas.drawRect(inflated(visible, 1), {.color = Color::transparent, .blend = Blend::source});
    root_->paint({canvas, visible}, {});
    painted += rect;
  }
  return painted;
}

}  // namespace tavi
