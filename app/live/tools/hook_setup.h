#pragma once

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "app/live/sessions/live_signal.h"
#include "base/notifier.h"

namespace tavi {

class ModelStoreFile;

// A command that brings an agent's hooks up to date. It is shown to the user, and never run by the app.
struct HookUpdateNeed {
  QString tool;
  QString command;
  bool viaPlugin = false;

  bool operator==(const HookUpdateNeed&) const = default;
};

// Notes which hook set each session of the last hour reports. Notifies when an offer comes or goes.
//
// Only sessions that are behind are remembered, at most kMostSessions of each tool, the first to come making way. Each
// event costs time that grows with the logarithm of their number, so a flood of new sessions cannot hold up the thread.
class HookSetup : public ChangeNotifier {
 public:
  static constexpr std::size_t kMostSessions = 1000;

  explicit HookSetup(ModelStoreFile& settings);

  void observe(const LiveSignal& signal, DateTime now);

  // At most one offer for each tool.
  std::vector<HookUpdateNeed> outdated(DateTime now) const;

  // Holds until a newer hook set is expected. False when it could not be stored; it then holds until the app quits.
  bool dismiss(const QString& tool);

 private:
  struct OutdatedSession {
    QString tool;
    DateTime lastSeen;
    bool viaPlugin = false;
    std::uint64_t arrival = 0;
  };

  void forget(const QString& key);
  void forgetSilentBefore(DateTime cutoff);
  const OutdatedSession* latestOf(QLatin1StringView tool, DateTime now) const;

  ModelStoreFile& settings_;
  std::map<QString, int> dismissals_;
  std::unordered_map<QString, OutdatedSession> sessions_;          // A session that is up to date needs no record.
  std::set<std::pair<DateTime, QString>> bySilence_;               // Least recently heard first.
  std::map<QString, std::map<std::uint64_t, QString>> byArrival_;  // For each tool.
  std::uint64_t arrivals_ = 0;
};

}  // namespace tavi
