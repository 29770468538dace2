#include "app/live/sessions/work_state_tracker.h"

#include <algorithm>

#include "base/numbers.h"

namespace tavi {
namespace {

constexpr Duration kSettleTime = 15s;
constexpr Duration kOfferAfter = 90s;
constexpr Duration kOfferWhileHeardWithin = 60s;
constexpr Duration kFireAfter = 60s;
constexpr Duration kSnoozeAfterFire = 60s;

bool isAhead(const std::optional<DateTime>& time, DateTime now) { return time && now < *time; }

}  // namespace

WorkStateTracker::WorkStateTracker(OnFire onFire, OnSessionsLogged onSessionsLogged)
    : onFire_(std::move(onFire)), onSessionsLogged_(std::move(onSessionsLogged)) {}

void WorkStateTracker::observe(const LiveSignal& signal, DateTime now) {
  if (signal.event == LiveEvent::awaiting || signal.event == LiveEvent::halted)
    observePause(signal, now);
  else
    observeWork(signal, now);
}

void WorkStateTracker::observePause(const LiveSignal& signal, DateTime now) {
  const auto found = records_.find(liveSessionKey(signal));
  if (found == records_.end() || !found->second.isOpen() || found->second.stopped) return;
  WorkStateSnapshot& record = found->second;
  record.lastEventAt = now;
  if (signal.event == LiveEvent::awaiting) {
    record.awaitingSince = now;
    record.processGone = false;
    return file(found->first, record);
  }
  record.stopped = record.halted = true;
  record.stoppedAt = now;
  record.awaitingSince.reset();
  record.backgroundUntil.reset();
  record.haltHoldUntil = signal.holdUntil(now);
  file(found->first, record);
}

void WorkStateTracker::observeWork(const LiveSignal& signal, DateTime now) {
  const QString key = liveSessionKey(signal);
  auto found = records_.find(key);
  if (found == records_.end()) {
    while (records_.size() >= kMostSessions) forget(records_.find(*byEviction_.first()));
    WorkStateSnapshot first{
        .tool = signal.tool, .process = signal.process(), .startedAt = now, .concurrencyAtStart = openCount()};
    found = records_.emplace(key, std::move(first)).first;
  }

  WorkStateSnapshot& record = found->second;
  record.lastEventAt = now;
  record.processGone = record.halted = false;
  if (!record.isOpen()) --closedCount_;
  record.closeKind.reset();
  record.awaitingSince.reset();
  record.haltHoldUntil.reset();
  record.backgroundUntil = signal.backgroundUntil(now);
  record.stopped = signal.endsTurn();
  if (record.stopped) record.stoppedAt = now;
  if (signal.event == LiveEvent::toolCall) ++record.toolCallCount;
  if (signal.event == LiveEvent::promptSubmitted) {
    if (!record.sizeBucket) record.sizeBucket = signal.sizeBucket;
    if (signal.queued == true) record.queued = true;
  }
  file(key, record);
}

void WorkStateTracker::tick(DateTime now) {
  closeFinished(now);
  switch (bell_) {
    case SettleBellState::hidden:
      if (offerable(now)) setBell(SettleBellState::offered);
      break;
    case SettleBellState::offered:
      if (openCount() == 0) setBell(SettleBellState::hidden);
      break;
    case SettleBellState::armed:
      if (const auto kind = dueFire(now)) fire(*kind, now);
      break;
  }
}

void WorkStateTracker::closeFinished(DateTime now) {
  std::vector<BellSessionLogEntry> ended;
  for (auto& [key, record] : records_) {
    if (!record.isOpen()) continue;
    record.closeKind = record.ending(now);
    if (record.isOpen()) continue;
    ++closedCount_;
    file(key, record);
    dismissedKeys_.erase(key);
    ended.push_back(record.logEntry(now));
  }
  if (!ended.empty()) onSessionsLogged_(ended);
  if (bell_ != SettleBellState::armed) dropClosed();
}

auto WorkStateTracker::forget(Records::iterator record) -> Records::iterator {
  if (!record->second.isOpen()) --closedCount_;
  byEviction_.remove(record->first);
  dismissedKeys_.erase(record->first);
  return records_.erase(record);
}

auto WorkStateTracker::WorkStateSnapshot::ending(DateTime now) const -> std::optional<CloseKind> {
  if (stopped) {
    if (isAhead(haltHoldUntil, now) || now - *stoppedAt < kSettleTime) return std::nullopt;
    return halted ? CloseKind::halted : CloseKind::settled;
  }
  const bool gaveUp = awaitingSince ? now - *awaitingSince > kAwaitLimit : now - lastEventAt >= kSilenceLimit;
  if (processGone || (gaveUp && !isAhead(backgroundUntil, now))) return CloseKind::stale;
  return std::nullopt;
}

BellSessionLogEntry WorkStateTracker::WorkStateSnapshot::logEntry(DateTime now) const {
  // The hours spent waiting for a rate limit to lift are not part of the session.
  const DateTime end = closeKind == CloseKind::halted ? std::min(now, *stoppedAt + kSettleTime) : now;
  return {.tool = tool,
          .sizeBucket = sizeBucket,
          .concurrencyAtStart = concurrencyAtStart,
          .startedAt = startedAt,
          .endKind = closeKind == CloseKind::halted    ? "halted"
                     : closeKind == CloseKind::settled ? "settled"
                                                       : "stale",
          .durationSeconds = saturateToInt(inSeconds(end - startedAt)),
          .toolCallCount = toolCallCount};
}

void WorkStateTracker::dropClosed() {
  // Closed records make way first, so they lead the order.
  while (closedCount_ > 0) forget(records_.find(*byEviction_.first()));
}

bool WorkStateTracker::offerable(DateTime now) const {
  if (!bellAvailable_ || isAhead(offerSnoozedUntil_, now) || !dismissedKeys_.empty()) return false;
  int active = 0;
  bool queued = false;
  bool longRunning = false;
  bool heardLately = false;
  for (const auto& [key, record] : records_) {
    if (!record.isOpen() || record.stopped || record.awaitingSince) continue;
    ++active;
    queued = queued || record.queued;
    longRunning = longRunning || now - record.startedAt >= kOfferAfter;
    heardLately = heardLately || now - record.lastEventAt <= kOfferWhileHeardWithin;
  }
  return (active >= 2 || queued) && longRunning && heardLately;
}

std::optional<SettleBellFire> WorkStateTracker::dueFire(DateTime now) const {
  if (openCount() > 0) return std::nullopt;
  bool due = false;
  bool anySettled = false;
  for (const auto& [key, record] : records_) {
    const DateTime endedAt = record.stoppedAt.value_or(record.lastEventAt);
    due = due || record.closeKind == CloseKind::stale || now - endedAt >= kFireAfter;
    anySettled = anySettled || record.closeKind == CloseKind::settled;
  }
  if (!due) return std::nullopt;
  return anySettled ? SettleBellFire::settled : SettleBellFire::stale;
}

void WorkStateTracker::fire(SettleBellFire kind, DateTime now) {
  dropClosed();
  if (!firing_) {
    offerSnoozedUntil_ = now + kSnoozeAfterFire;
    tasks_.start(ring(kind));
  }
  setBell(SettleBellState::hidden);
}

Task<> WorkStateTracker::ring(SettleBellFire kind) {
  firing_ = true;
  const Subscription whenDone([this] { firing_ = false; });
  co_await onFire_(kind);
}

void WorkStateTracker::bellTapped() {
  if (demo_) return demo_();
  if (bell_ == SettleBellState::offered) return setBell(SettleBellState::armed);
  if (bell_ != SettleBellState::armed) return;

  dropClosed();
  dismissedKeys_.clear();
  for (const auto& [key, record] : records_) dismissedKeys_.insert(key);
  setBell(SettleBellState::hidden);
}

void WorkStateTracker::setBell(SettleBellState state) {
  bell_ = state;
  notifyListeners();
}

void WorkStateTracker::markAnswered(const QString& key, DateTime answeredAt) {
  const auto found = records_.find(key);
  if (found == records_.end()) return;
  WorkStateSnapshot& record = found->second;
  if (!record.isOpen() || !record.awaitingSince || answeredAt < *record.awaitingSince) return;
  record.awaitingSince.reset();
  record.lastEventAt = std::max(record.lastEventAt, answeredAt);
  file(key, record);
}

void WorkStateTracker::processGone(const QString& key) {
  const auto found = records_.find(key);
  if (found == records_.end()) return;
  WorkStateSnapshot& record = found->second;
  record.processGone = true;
  record.awaitingSince.reset();
  record.backgroundUntil.reset();
  record.haltHoldUntil.reset();
  file(key, record);
}

AgentProcesses WorkStateTracker::processCandidates() const {
  AgentProcesses processes;
  for (const auto& [key, record] : records_)
    if (record.process && record.isOpen() && !record.processGone) processes[key] = *record.process;
  return processes;
}

}  // namespace tavi
