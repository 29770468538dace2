#pragma once

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "app/live/sessions/eviction_order.h"
#include "app/live/sessions/live_demand_model.h"
#include "app/live/sessions/live_signal.h"
#include "app/live/sessions/observed_turn.h"
#include "app/model/live_demand.h"
#include "base/date_time.h"

namespace tavi {

// The one session that waits for the user to approve something.
struct ApprovalWait {
  QString key;
  DateTime since;

  bool operator==(const ApprovalWait&) const = default;
};

// One record per agent session that runs now, fed by hooks, transcripts, the process check and the user's keyboard.
// Each has a level that rises with what the agent does and decays with time. Nothing here is persisted.
//
// At most kMostSessions sessions are kept, and as many halts, holds and marks of hooks heard. When a new one comes,
// the session heard longest ago makes way, one that waits for the user only when none is left that does not, and one
// whose agent's process waits last of all. An event costs time that grows with the logarithm of their number, and a
// heartbeat walks no more than the bound, so a flood of sessions cannot hold up the thread.
class LiveSessionBook {
 public:
  static constexpr std::size_t kMostSessions = 1000;

  explicit LiveSessionBook(LiveDemandModel& demandModel) : demandModel_(demandModel) {}

  void apply(const LiveSignal& signal, DateTime now);

  // Ignored for a session whose hooks were heard lately: hooks know better than transcripts.
  void observeTurn(const ObservedTurnEvent& event, DateTime now);

  // Lets `elapsed` pass, teaches the demand model and reads the book. An impulse rides on one reading only.
  LiveDemand demand(DateTime now, Duration elapsed);

  // Nothing unless exactly one session waits, and waits for an approval.
  std::optional<ApprovalWait> soleApprovalWait() const;

  // False when the session was not waiting for an approval at that time.
  bool markAnswered(const QString& key, DateTime answeredAt);

  AgentProcesses processCandidates() const;
  void processGone(const QString& key);

  // Nothing is left that the passing of time could change.
  bool isIdle() const;

 private:
  struct LiveSession {
    QString tool;
    std::optional<AgentProcessRef> process;
    double level = 0;
    DateTime lastEventAt;
    bool stopped = false;
    std::optional<DateTime> awaitingSince;
    bool awaitingApproval = false;
    bool answered = false;
    std::optional<DateTime> backgroundUntil;
    bool processEnded = false;
    bool inferred = false;  // Known from its transcript alone.
    bool turnActive = false;

    bool runsInBackground(DateTime now) const { return backgroundUntil && now < *backgroundUntil; }
    bool waits() const { return awaitingSince && !processEnded; }
    // Sessions that wait for the user make way last, and of those the ones whose agent's process is known last of all.
    int evictionRank() const { return !waits() ? 0 : process ? 2 : 1; }
  };

  struct LiveHalt {
    DateTime at;
    std::optional<DateTime> holdUntil;
    HaltKind kind;
  };

  struct RateLimitHold {
    std::optional<AgentProcessRef> process;
    DateTime resumesAt;
    DateTime holdUntil;
  };

  using Sessions = std::unordered_map<QString, LiveSession>;

  // When each key was heard last, forgotten after a while and beyond the bound, the oldest first.
  class HeardMarks {
   public:
    void note(const QString& key, DateTime now);
    bool heardLately(const QString& key, DateTime now) const;
    void forgetBefore(DateTime cutoff);

   private:
    EvictionOrder order_;
  };

  LiveSession& sessionAt(const QString& key, LiveSession created);
  void file(const QString& key, const LiveSession& session);
  Sessions::iterator forget(Sessions::iterator session);
  void openSession(const LiveSignal& signal, const QString& key, const QString& composite);
  void applyEvent(LiveSession& session, const LiveSignal& signal, DateTime now);
  void halt(const LiveSignal& signal, const QString& key, DateTime now);
  static bool decayAndExpire(LiveSession& session, DateTime now, Duration elapsed);
  void forgetOldMarks(DateTime now);
  std::optional<HaltKind> stoppedKind() const;
  std::optional<DateTime> latestResume() const;

  LiveDemandModel& demandModel_;
  Sessions sessions_;
  EvictionOrder byEviction_;    // The keys of `sessions_`.
  std::set<QString> waiting_;   // The keys of the sessions that wait for the user.
  std::set<QString> inferred_;  // The keys of the sessions known from their transcripts alone.
  std::optional<LiveImpulse> pendingImpulse_;
  std::map<QString, LiveHalt> halts_;
  std::map<QString, RateLimitHold> rateLimitHolds_;
  HeardMarks lastHookBySession_;
  HeardMarks lastHookByTool_;
  std::set<QString> toolWideTools_;  // Tools whose transcripts cannot be matched to their hooks' sessions.
};

}  // namespace tavi
