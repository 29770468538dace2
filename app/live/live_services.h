#pragma once

#include <span>

#include "app/live/activity/activity_feed.h"
#include "app/live/away/away_controller.h"
#include "app/live/away/away_state_file.h"
#include "app/live/socket/live_socket_server.h"
#include "app/live/tools/hook_setup.h"
#include "app/live/tools/tool_signal_monitor.h"

namespace tavi {

class TaviStore;

// Everything that watches the user's agents while they run, wired together. Building it touches nothing outside;
// `start` binds the socket and begins to watch. What it is given outlives it.
class LiveServices {
 public:
  struct Dependencies {
    ModelStoreFile& settings;
    TaviStore& store;
    Messenger messenger;
    Clock& clock;
    const platform::ProcessTable& processes;
    platform::FolderWatcher& folders;
    platform::ScreenSaver& screenSaver;
    ToolSignalMonitor::FetchConnectedTools fetchConnectedTools;
    WorkStateTracker::OnFire ringPhone;
    std::function<std::span<const CheckIn>()> checkInsEarliestFirst;
    const ChangeNotifier& appState;  // Notifies when the check-ins or the saver style may have changed.
  };

  explicit LiveServices(Dependencies dependencies);

  // A socket that cannot be bound is logged, and the rest runs without it.
  void start();

  // The severity of today's live demand since the latest check-in, for the load tint: 0, 2, 3 or 4, or -1 for none.
  int liveDemandToday();

  LiveSocketServer& server() { return server_; }
  const LiveSocketServer& server() const { return server_; }
  const LiveDemandModel& demandModel() const { return demandModel_; }
  WorkStateTracker& workState() { return workState_; }
  HookSetup& hookSetup() { return hookSetup_; }
  ToolSignalMonitor& toolSignal() { return toolSignal_; }
  AwayController& away() { return away_; }
  ActivityFeed& activity() { return activity_; }

 private:
  LiveSocketServer::Collaborators serverCollaborators();
  void logBellSessions(std::span<const BellSessionLogEntry> entries);
  SaverStyle saverStyle() const;

  Dependencies with_;
  MethodChannel statusItem_;
  LiveDemandModel demandModel_;
  LiveSessionBook sessions_{demandModel_};
  WorkStateTracker workState_;
  HookSetup hookSetup_;
  ToolSignalMonitor toolSignal_;
  TranscriptTailer tailer_;
  AgentProcessDetector processes_;
  TranscriptFolderWatcher codexWatcher_;
  TranscriptFolderWatcher claudeWatcher_;
  LiveSocketServer server_;
  AwayStateFile awayState_;
  AwayController away_;
  ActivityFeed activity_;
  Subscription appStateChanges_;
};

}  // namespace tavi
