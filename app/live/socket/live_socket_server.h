#pragma once

#include <memory>
#include <vector>

#include "app/live/sessions/agent_process_detector.h"
#include "app/live/sessions/approval_answer_watch.h"
#include "app/live/sessions/live_demand_source.h"
#include "app/live/sessions/live_session_book.h"
#include "app/live/sessions/work_state_tracker.h"
#include "app/live/transcripts/transcript_folder_watcher.h"
#include "app/live/transcripts/transcript_tailer.h"
#include "base/channel.h"
#include "base/clock.h"

namespace tavi {

class LineSocket;

// The heartbeat of the live layer: hands what hooks and transcripts report to the session book and the work state, and
// publishes the live reading four times a second. While no agent is about, none of its timers run.
class LiveSocketServer : public LiveDemandSource {
 public:
  // All of them outlive the server.
  struct Collaborators {
    Clock& clock;
    LiveSessionBook& sessions;
    WorkStateTracker& workState;
    TranscriptTailer& tailer;
    const AgentProcessDetector& processes;
    std::vector<TranscriptFolderWatcher*> watchers;
    std::function<Future<ChannelReply>()> sampleUserInput;
    std::function<void(const LiveSignal&, DateTime)> onHookSignal;
    Callback saveDemandCalibration;
  };

  explicit LiveSocketServer(Collaborators collaborators);
  ~LiveSocketServer();

  // On a failure, which includes another app listening there, the reading stays at zero.
  Result<> start(const QString& socketPath);
  bool isListening() const { return socket_ != nullptr; }

  // A line that is no well-formed report is dropped without a trace.
  void handleLine(std::string_view line);

 private:
  void wake();
  void restWhenIdle();
  void tick();
  void pollTranscripts();
  void checkAgentProcesses();
  Task<> watchForAnswer();

  Collaborators with_;
  ApprovalAnswerWatch answerWatch_;
  DateTime lastTickAt_;
  std::unique_ptr<LineSocket> socket_;
  Timer heartbeat_{with_.clock};
  Timer transcriptPoll_{with_.clock};
  Timer processCheck_{with_.clock};
  Timer calibrationSave_{with_.clock};
  TaskScope sampling_;
};

}  // namespace tavi
