#include "host/panels/check_in/mood_mark.h"

#include <algorithm>
#include <cmath>
#include <ranges>

namespace tavi::host {
namespace {

constexpr Duration kEscalationWindow = 6s;
constexpr Duration kCancelledPillHold = 1200ms;
constexpr Duration kCheckedInPillHold = 2500ms;
constexpr Duration kImprintTick = 5s;

struct FadeStop {
  Duration age;
  double opacity;
};

constexpr std::array<FadeStop, 4> kImprintFade{{{0s, 1}, {45s, 0.2}, {3645s, 0.05}, {10845s, 0.02}}};

double imprintOpacity(Duration age) {
  const auto next = std::ranges::upper_bound(kImprintFade, age, {}, &FadeStop::age);
  if (next == kImprintFade.begin()) return next->opacity;
  const FadeStop& last = *std::prev(next);
  if (next == kImprintFade.end()) return last.opacity;
  return std::lerp(last.opacity, next->opacity, 1.0 * (age - last.age) / (next->age - last.age));
}

double inColorSteps(double opacity) { return std::round(opacity * 255) / 255; }

}  // namespace

void MoodImprints::add(QPoint cell) {
  imprints_.push_back({cell, clock_.now()});
  if (!redrawTimer_.isActive()) redrawTimer_.every(kImprintTick, [this] { tick(); });
  notifyListeners();
}

void MoodImprints::removeLast(QPoint cell) {
  const auto last = std::ranges::find(imprints_ | std::views::reverse, cell, &Imprint::cell);
  if (last == imprints_.rend()) return;
  imprints_.erase(std::next(last).base());
  notifyListeners();
}

void MoodImprints::tick() {
  bool changed = false;
  bool fading = false;
  for (Imprint& imprint : imprints_) {
    const Duration age = clock_.now() - imprint.createdAt;
    const double opacity = inColorSteps(imprintOpacity(age));
    changed |= std::exchange(imprint.opacity, opacity) != opacity;
    fading |= age < kImprintFade.back().age;
  }
  if (!fading) redrawTimer_.cancel();
  if (changed) notifyListeners();
}

void MoodMark::press(QPoint cell) {
  isDragging_ = true;
  showsNotSaved_ = false;
  pendingCommit_.cancel();
  if (std::exchange(selected_, cell) != cell) entered.emit(cell);
  notifyListeners();
}

void MoodMark::release() {
  if (!std::exchange(isDragging_, false)) return;
  if (selected_) {
    pendingCommit_.once(kEscalationWindow, [this, cell = *selected_] { commit(cell); });
  }
  notifyListeners();
}

void MoodMark::commit(QPoint cell) {
  showsNotSaved_ = false;
  committed.emit(cell);
  checkedInNotice_.start(showCheckedIn());
  resolvePoint(cell, true);
}

void MoodMark::notSaved(QPoint cell) {
  if (isDragging_ || pendingCommit_.isActive()) return;
  imprints.removeLast(cell);
  checkedInNotice_.cancelAll();
  showsCheckedIn_ = false;
  showsNotSaved_ = true;
  selected_ = cell;
  notifyListeners();
}

void MoodMark::tryAgain() {
  if (showsNotSaved_ && selected_) commit(*selected_);
}

void MoodMark::escalate() {
  if (!offersFullCheckIn()) return;
  pendingCommit_.cancel();
  escalated.emit(*selected_);
  notifyListeners();
}

void MoodMark::resolvePoint(QPoint cell, bool captured) {
  if (captured) imprints.add(cell);
  if (selected_ == cell) selected_.reset();
  notifyListeners();
}

void MoodMark::cancel() {
  if (selected_ || isDragging_) notices_.start(showCancelled());
  showsNotSaved_ = false;
  pendingCommit_.cancel();
  isDragging_ = false;
  selected_.reset();
  notifyListeners();
}

Task<> MoodMark::showCheckedIn() {
  showsCheckedIn_ = true;
  co_await delay(clock_, kCheckedInPillHold);
  showsCheckedIn_ = false;
  notifyListeners();
}

Task<> MoodMark::showCancelled() {
  showsCancelled_ = true;
  co_await delay(clock_, kCancelledPillHold);
  showsCancelled_ = false;
  notifyListeners();
}

}  // namespace tavi::host
