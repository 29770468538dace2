#include "app/live/sessions/live_session_book.h"

#include <algorithm>
#include <cmath>

namespace tavi {
namespace {

constexpr Duration kHookMemory = 30min;
constexpr Duration kHaltMemory = 1h;
constexpr Duration kInFlightWindow = 5min;

constexpr double kWorkingFloor = 0.3;
constexpr double kToolCallStep = 0.03;
constexpr double kCompactionStep = 0.12;
constexpr double kFailureStep = 0.06;
constexpr double kMediumPrompt = 0.55;
constexpr double kFadedOut = 0.01;

constexpr double kStoppedDecaySeconds = 4;
constexpr double kQuietDecaySeconds = 8;
constexpr double kWorkingDecaySeconds = 25;

double promptWeight(const std::optional<QString>& sizeBucket) {
  if (sizeBucket == u"s") return 0.35;
  if (sizeBucket == u"l") return 0.75;
  if (sizeBucket == u"xl") return 0.95;
  return kMediumPrompt;
}

// The hooks of Codex and Gemini CLI name no kind: they only ever wait for approvals.
bool awaitsApproval(const LiveSignal& signal) {
  if (signal.awaitKind) return signal.awaitKind == AwaitKind::permission;
  return signal.tool == kCodexTool || signal.tool == kGeminiCliTool;
}

// Makes room for one more entry in a map that holds at most kMostSessions, letting go of the one that `age` puts first.
template <typename Map, typename Age>
void makeRoom(Map& map, Age age) {
  if (map.size() >= LiveSessionBook::kMostSessions) map.erase(std::ranges::min_element(map, {}, age));
}

}  // namespace

void LiveSessionBook::HeardMarks::note(const QString& key, DateTime now) {
  order_.place(key, 0, now);
  if (order_.size() > kMostSessions) order_.remove(QString(*order_.first()));
}

bool LiveSessionBook::HeardMarks::heardLately(const QString& key, DateTime now) const {
  const std::optional<DateTime> mark = order_.placedAt(key);
  return mark && now - *mark <= kHookMemory;
}

void LiveSessionBook::HeardMarks::forgetBefore(DateTime cutoff) {
  while (order_.size() > 0 && *order_.firstPlacedAt() < cutoff) order_.remove(QString(*order_.first()));
}

void LiveSessionBook::apply(const LiveSignal& signal, DateTime now) {
  const QString key = liveSessionKey(signal);
  const QString composite = compositeSessionKey(signal.tool, signal.session);
  lastHookBySession_.note(composite, now);
  lastHookByTool_.note(signal.tool, now);
  openSession(signal, key, composite);
  if (signal.event == LiveEvent::halted) return halt(signal, key, now);

  LiveSession& session = sessionAt(key, {.tool = signal.tool, .process = signal.process()});
  session.lastEventAt = now;
  session.inferred = session.turnActive = session.processEnded = session.answered = false;
  session.awaitingSince.reset();
  halts_.erase(key);
  rateLimitHolds_.erase(key);
  applyEvent(session, signal, now);
  file(key, session);
}

LiveSessionBook::LiveSession& LiveSessionBook::sessionAt(const QString& key, LiveSession created) {
  if (const auto found = sessions_.find(key); found != sessions_.end()) return found->second;
  while (sessions_.size() >= kMostSessions) forget(sessions_.find(*byEviction_.first()));
  return sessions_.emplace(key, std::move(created)).first->second;
}

void LiveSessionBook::file(const QString& key, const LiveSession& session) {
  byEviction_.place(key, session.evictionRank(), session.lastEventAt);
  if (session.waits())
    waiting_.insert(key);
  else
    waiting_.erase(key);
  if (session.inferred)
    inferred_.insert(key);
  else
    inferred_.erase(key);
}

LiveSessionBook::Sessions::iterator LiveSessionBook::forget(Sessions::iterator session) {
  byEviction_.remove(session->first);
  waiting_.erase(session->first);
  inferred_.erase(session->first);
  return sessions_.erase(session);
}

// Hands what the transcripts inferred over to the session that a hook now names.
void LiveSessionBook::openSession(const LiveSignal& signal, const QString& key, const QString& composite) {
  if (const auto seen = sessions_.find(composite);
      key != composite && seen != sessions_.end() && seen->second.inferred) {
    LiveSession successor{.tool = signal.tool,
                          .process = signal.process(),
                          .level = seen->second.level,
                          .lastEventAt = seen->second.lastEventAt,
                          .stopped = seen->second.stopped};
    forget(seen);
    if (const auto [entry, isNew] = sessions_.try_emplace(key, std::move(successor)); isNew)
      file(entry->first, entry->second);
  }
  if (!toolWideTools_.contains(signal.tool)) return;
  for (auto inferred = inferred_.begin(); inferred != inferred_.end();) {
    const QString other = *inferred++;
    if (other != key && sessions_.at(other).tool == signal.tool) forget(sessions_.find(other));
  }
}

void LiveSessionBook::applyEvent(LiveSession& session, const LiveSignal& signal, DateTime now) {
  if (signal.event == LiveEvent::awaiting) {
    session.awaitingSince = now;
    session.awaitingApproval = awaitsApproval(signal);
    return;
  }
  session.backgroundUntil = signal.backgroundUntil(now);
  session.stopped = signal.endsTurn();
  if (session.stopped) pendingImpulse_ = LiveImpulse::sessionEnd;

  switch (signal.event) {
    case LiveEvent::promptSubmitted: session.level = std::max(session.level, promptWeight(signal.sizeBucket)); break;
    case LiveEvent::toolCall: session.level = std::max(session.level, kWorkingFloor) + kToolCallStep; break;
    case LiveEvent::compaction:
      session.level += kCompactionStep;
      pendingImpulse_ = LiveImpulse::compaction;
      break;
    case LiveEvent::toolFailure:
      session.level += kFailureStep;
      pendingImpulse_ = LiveImpulse::failure;
      break;
    case LiveEvent::stop:
    case LiveEvent::awaiting:
    case LiveEvent::halted: break;
  }
  session.level = std::min(1.0, session.level);
}

void LiveSessionBook::halt(const LiveSignal& signal, const QString& key, DateTime now) {
  const auto found = sessions_.find(key);
  if (found == sessions_.end()) return;
  LiveSession& session = found->second;
  session.inferred = session.turnActive = false;
  if (session.stopped) return file(key, session);

  session.lastEventAt = now;
  session.stopped = true;
  session.answered = false;
  session.awaitingSince.reset();
  session.backgroundUntil.reset();
  halts_.erase(key);
  rateLimitHolds_.erase(key);

  const std::optional<DateTime> holdUntil = signal.holdUntil(now);
  if (signal.errorKind) {
    makeRoom(halts_, [](const auto& entry) { return entry.second.at; });
    halts_[key] = {now, holdUntil, *signal.errorKind};
  }
  if (holdUntil) {
    makeRoom(rateLimitHolds_, [](const auto& entry) { return entry.second.holdUntil; });
    rateLimitHolds_[key] = {signal.process(), *signal.resumesAt, *holdUntil};
  }
  pendingImpulse_ = LiveImpulse::sessionEnd;
  file(key, session);
}

void LiveSessionBook::observeTurn(const ObservedTurnEvent& event, DateTime now) {
  const QString composite = compositeSessionKey(event.tool, event.session);
  if (lastHookBySession_.heardLately(composite, now)) return;
  if (event.matchByTool) {
    toolWideTools_.insert(event.tool);
    if (lastHookByTool_.heardLately(event.tool, now)) return;
  }

  if (event.turn == ObservedTurn::active) sessionAt(composite, {.tool = event.tool, .inferred = true});
  const auto found = sessions_.find(composite);
  if (found == sessions_.end() || !found->second.inferred) return;

  LiveSession& session = found->second;
  const bool wasActive = std::exchange(session.turnActive, event.turn == ObservedTurn::active);
  if (session.turnActive) {
    if (!wasActive) session.level = std::max(session.level, kMediumPrompt);
    session.stopped = false;
    session.lastEventAt = now;
  } else if (wasActive && event.turn != ObservedTurn::released) {
    session.stopped = true;
    session.lastEventAt = now;
    pendingImpulse_ = LiveImpulse::sessionEnd;
  }
  file(composite, session);
}

LiveDemand LiveSessionBook::demand(DateTime now, Duration elapsed) {
  for (auto entry = sessions_.begin(); entry != sessions_.end();) {
    const bool waited = entry->second.waits();
    if (decayAndExpire(entry->second, now, elapsed)) {
      entry = forget(entry);
      continue;
    }
    if (waited != entry->second.waits()) file(entry->first, entry->second);
    ++entry;
  }
  forgetOldMarks(now);

  double intensity = 0;
  int inFlight = 0;
  int awaiting = 0;
  int working = 0;
  for (const auto& [key, session] : sessions_) {
    intensity += session.level;
    const bool waits = session.awaitingSince.has_value();
    const bool background = session.runsInBackground(now);
    if (session.processEnded || !(waits || background || now - session.lastEventAt <= kInFlightWindow)) continue;
    ++inFlight;
    if (waits) ++awaiting;
    if (!waits || background) ++working;
  }

  demandModel_.update(elapsed, now, inFlight, intensity);
  return {.y = demandModel_.gaugeY(intensity),
          .x = demandModel_.gaugeX(inFlight),
          .impulse = std::exchange(pendingImpulse_, std::nullopt),
          .stopped = stoppedKind(),
          .resumesAt = latestResume(),
          .awaiting = awaiting,
          .working = working};
}

bool LiveSessionBook::decayAndExpire(LiveSession& session, DateTime now, Duration elapsed) {
  if (session.awaitingSince && now - *session.awaitingSince > kAwaitLimit) session.awaitingSince.reset();
  const bool waits = session.awaitingSince.has_value();
  const bool background = session.runsInBackground(now);
  const Duration idle = now - session.lastEventAt;
  const bool quiet = (idle > kSilenceLimit && !background) || session.processEnded;

  const double timeConstant = session.stopped  ? kStoppedDecaySeconds
                              : waits || quiet ? kQuietDecaySeconds
                                               : kWorkingDecaySeconds;
  session.level *= std::exp(-(static_cast<double>(inMilliseconds(elapsed)) / 1000) / timeConstant);
  if (session.turnActive && !quiet) session.level = std::max(session.level, kWorkingFloor);

  const bool justAnswered = session.answered && idle <= kInFlightWindow && !session.processEnded;
  return session.level < kFadedOut && !waits && !background && !justAnswered;
}

void LiveSessionBook::forgetOldMarks(DateTime now) {
  std::erase_if(halts_, [&](const auto& entry) {
    const LiveHalt& halt = entry.second;
    return now - halt.at >= kHaltMemory && !(halt.holdUntil && *halt.holdUntil > now);
  });
  std::erase_if(rateLimitHolds_, [&](const auto& entry) { return entry.second.holdUntil <= now; });
  lastHookBySession_.forgetBefore(now - kHookMemory);
  lastHookByTool_.forgetBefore(now - kHookMemory);
}

std::optional<HaltKind> LiveSessionBook::stoppedKind() const {
  if (halts_.empty()) return std::nullopt;
  const auto isRateLimit = [](const auto& entry) { return entry.second.kind == HaltKind::rateLimit; };
  return std::ranges::any_of(halts_, isRateLimit) ? HaltKind::rateLimit : HaltKind::error;
}

std::optional<DateTime> LiveSessionBook::latestResume() const {
  std::optional<DateTime> latest;
  for (const auto& [key, hold] : rateLimitHolds_) latest = std::max(latest, std::optional(hold.resumesAt));
  return latest;
}

std::optional<ApprovalWait> LiveSessionBook::soleApprovalWait() const {
  if (waiting_.size() != 1) return std::nullopt;
  const QString& key = *waiting_.begin();
  const LiveSession& session = sessions_.at(key);
  if (!session.awaitingApproval) return std::nullopt;
  return ApprovalWait{key, *session.awaitingSince};
}

bool LiveSessionBook::markAnswered(const QString& key, DateTime answeredAt) {
  const auto found = sessions_.find(key);
  if (found == sessions_.end()) return false;
  LiveSession& session = found->second;
  if (session.processEnded || !session.awaitingApproval) return false;
  if (!session.awaitingSince || *session.awaitingSince >= answeredAt) return false;

  session.awaitingSince.reset();
  session.awaitingApproval = false;
  session.answered = true;
  session.lastEventAt = std::max(session.lastEventAt, answeredAt);
  file(key, session);
  return true;
}

AgentProcesses LiveSessionBook::processCandidates() const {
  AgentProcesses processes;
  for (const auto& [key, hold] : rateLimitHolds_)
    if (hold.process) processes[key] = *hold.process;
  for (const auto& [key, session] : sessions_)
    if (session.process && !session.processEnded) processes[key] = *session.process;
  return processes;
}

void LiveSessionBook::processGone(const QString& key) {
  if (rateLimitHolds_.erase(key) > 0 && halts_.contains(key)) halts_.at(key).holdUntil.reset();
  const auto found = sessions_.find(key);
  if (found == sessions_.end()) return;
  LiveSession& session = found->second;
  session.processEnded = true;
  session.answered = false;
  session.awaitingSince.reset();
  session.backgroundUntil.reset();
  file(key, session);
}

bool LiveSessionBook::isIdle() const {
  return sessions_.empty() && halts_.empty() && rateLimitHolds_.empty() && !pendingImpulse_;
}

}  // namespace tavi
