#pragma once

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
class HookSetup : public ChangeNotifier {
 public:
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

  ModelStoreFile& settings_;
  std::map<QString, int> dismissals_;
  std::unordered_map<QString, OutdatedSession> sessions_;  // A session that is up to date needs no record.
  std::uint64_t arrivals_ = 0;
};

}  // namespace tavi
