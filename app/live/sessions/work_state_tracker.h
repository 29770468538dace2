#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "app/live/sessions/eviction_order.h"
#include "app/live/sessions/live_signal.h"
#include "app/model/bell_session_log_entry.h"
#include "base/enum_table.h"
#include "base/notifier.h"
#include "base/task.h"

namespace tavi {

enum class SettleBellState { hidden, offered, armed };
enum class SettleBellFire { settled, stale };

inline constexpr auto kSettleBellStates = enumTable<SettleBellState>(
    {{SettleBellState::hidden, "hidden"}, {SettleBellState::offered, "offered"}, {SettleBellState::armed, "armed"}});
inline constexpr auto kSettleBellFires =
    enumTable<SettleBellFire>({{SettleBellFire::settled, "settled"}, {SettleBellFire::stale, "stale"}});

// Follows each agent session to its end, logs it, and drives the settle bell: offered when the agents will be a
// while, armed by the user, fired once when they are all done. Notifies when the bell changes.
//
// At most kMostSessions records are kept. When a new session comes, a closed record makes way first, then the open one
// heard longest ago, one that waits for the user last; it leaves unlogged, as it did not end. An event costs time that
// grows with the logarithm of their number, so a flood of sessions cannot hold up the thread.
class WorkStateTracker : public ChangeNotifier {
 public:
  static constexpr std::size_t kMostSessions = 1000;

  using OnFire = std::function<Task<>(SettleBellFire)>;
  // With the sessions that ended at one tick, in the order of their keys.
  using OnSessionsLogged = std::function<void(std::span<const BellSessionLogEntry>)>;

  WorkStateTracker(OnFire onFire, OnSessionsLogged onSessionsLogged);

  void observe(const LiveSignal& signal, DateTime now);
  void tick(DateTime now);
  void markAnswered(const QString& key, DateTime answeredAt);
  void processGone(const QString& key);
  AgentProcesses processCandidates() const;

  // Nothing is left that the passing of time could change.
  bool isIdle() const { return records_.empty() && bell_ != SettleBellState::offered; }

  SettleBellState bell() const { return bell_; }
  void bellTapped();

  // The bell is offered only while there is a phone to ring.
  void setBellAvailable(bool available) { bellAvailable_ = available; }

  // While set, taps go to the guided tour's demonstration instead.
  void setDemo(std::function<void()> onTap) { demo_ = std::move(onTap); }

 private:
  enum class CloseKind { settled, halted, stale };

  struct WorkStateSnapshot {
    QString tool;
    std::optional<AgentProcessRef> process;
    DateTime startedAt;
    int concurrencyAtStart = 0;
    DateTime lastEventAt;
    std::optional<QString> sizeBucket;
    int toolCallCount = 0;
    bool queued = false;
    bool stopped = false;
    std::optional<DateTime> stoppedAt;
    bool processGone = false;
    bool halted = false;
    std::optional<CloseKind> closeKind;
    std::optional<DateTime> awaitingSince;
    std::optional<DateTime> backgroundUntil;
    std::optional<DateTime> haltHoldUntil;

    bool isOpen() const { return !closeKind; }
    int evictionRank() const { return !isOpen() ? 0 : awaitingSince ? 2 : 1; }
    std::optional<CloseKind> ending(DateTime now) const;
    BellSessionLogEntry logEntry(DateTime now) const;
  };

  using Records = std::map<QString, WorkStateSnapshot>;

  Records::iterator forget(Records::iterator record);
  void file(const QString& key, const WorkStateSnapshot& record) {
    byEviction_.place(key, record.evictionRank(), record.lastEventAt);
  }
  void observePause(const LiveSignal& signal, DateTime now);
  void observeWork(const LiveSignal& signal, DateTime now);
  void closeFinished(DateTime now);
  void dropClosed();
  int openCount() const { return static_cast<int>(records_.size()) - closedCount_; }
  bool offerable(DateTime now) const;
  std::optional<SettleBellFire> dueFire(DateTime now) const;
  void fire(SettleBellFire kind, DateTime now);
  Task<> ring(SettleBellFire kind);
  void setBell(SettleBellState state);

  OnFire onFire_;
  OnSessionsLogged onSessionsLogged_;
  bool bellAvailable_ = false;
  Records records_;           // Closed ones stay only while the bell is armed.
  EvictionOrder byEviction_;  // The keys of `records_`.
  int closedCount_ = 0;
  std::set<QString> dismissedKeys_;
  SettleBellState bell_ = SettleBellState::hidden;
  std::optional<DateTime> offerSnoozedUntil_;
  bool firing_ = false;
  std::function<void()> demo_;
  TaskScope tasks_;
};

}  // namespace tavi
