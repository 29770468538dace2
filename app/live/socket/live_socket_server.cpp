#include "app/live/socket/live_socket_server.h"

#include "app/live/socket/line_socket.h"

namespace tavi {
namespace {

constexpr Duration kHeartbeat = 250ms;
constexpr Duration kTranscriptPoll = 1s;
constexpr Duration kProcessCheck = 10s;
constexpr Duration kCalibrationSave = 5min;

double toHundredths(double value) { return std::round(value / 0.01) * 0.01; }

}  // namespace

LiveSocketServer::LiveSocketServer(Collaborators collaborators)
    : with_(std::move(collaborators)), lastTickAt_(with_.clock.now()) {}

LiveSocketServer::~LiveSocketServer() {
  for (TranscriptFolderWatcher* watcher : with_.watchers) watcher->stop();
  if (calibrationSave_.isActive()) with_.saveDemandCalibration();
}

Result<> LiveSocketServer::start(const QString& socketPath) {
  auto socket = LineSocket::listen(socketPath, with_.clock, [this](std::string_view line) { handleLine(line); });
  TAVI_TRY(socket);
  socket_ = std::move(*socket);
  for (TranscriptFolderWatcher* watcher : with_.watchers) {
    watcher->start([this](const ObservedTurnEvent& event) {
      wake();
      with_.sessions.observeTurn(event, with_.clock.now());
    });
  }
  tick();  // Drops the days of the stored calibration that have grown too old.
  return {};
}

void LiveSocketServer::handleLine(std::string_view line) {
  const std::optional<LiveSignal> signal = LiveSignal::parse(line);
  if (!signal) return;
  wake();
  const DateTime now = with_.clock.now();
  with_.sessions.apply(*signal, now);
  with_.workState.observe(*signal, now);
  with_.onHookSignal(*signal, now);
  with_.tailer.noteSignal(*signal, now);
}

void LiveSocketServer::wake() {
  if (heartbeat_.isActive()) return;
  tick();  // Accounts for the rest as time without work, before anything new is applied.
  heartbeat_.every(kHeartbeat, [this] {
    tick();
    if (!calibrationSave_.isActive()) calibrationSave_.once(kCalibrationSave, with_.saveDemandCalibration);
    restWhenIdle();
  });
  transcriptPoll_.every(kTranscriptPoll, [this] { pollTranscripts(); });
  processCheck_.every(kProcessCheck, [this] { checkAgentProcesses(); });
}

void LiveSocketServer::restWhenIdle() {
  if (!with_.sessions.isIdle() || !with_.workState.isIdle() || !with_.tailer.isIdle() || demand().impulse) return;
  heartbeat_.cancel();
  transcriptPoll_.cancel();
  processCheck_.cancel();
}

void LiveSocketServer::tick() {
  const DateTime now = with_.clock.now();
  // A clock that was set back must not make the levels grow.
  const Duration elapsed = std::max(Duration::zero(), now - std::exchange(lastTickAt_, now));

  if (!with_.sessions.soleApprovalWait())
    answerWatch_.track(std::nullopt);
  else if (sampling_.isIdle())
    sampling_.start(watchForAnswer());

  LiveDemand reading = with_.sessions.demand(now, elapsed);
  reading.y = toHundredths(reading.y);
  reading.x = toHundredths(reading.x);
  with_.workState.tick(now);
  publish(reading);
}

void LiveSocketServer::pollTranscripts() {
  const DateTime now = with_.clock.now();
  for (const LiveSignal& signal : with_.tailer.poll(now)) {
    with_.sessions.apply(signal, now);
    with_.workState.observe(signal, now);
  }
}

void LiveSocketServer::checkAgentProcesses() {
  AgentProcesses candidates = with_.workState.processCandidates();
  candidates.merge(with_.sessions.processCandidates());
  for (const auto& [key, process] : candidates) {
    if (with_.processes.matches(process)) continue;
    with_.sessions.processGone(key);
    with_.workState.processGone(key);
  }
}

Task<> LiveSocketServer::watchForAnswer() {
  const ChannelReply reply = co_await with_.sampleUserInput();
  const auto sample = UserInputSample::fromHostReply(reply.valueOr({}), with_.clock.now());
  if (!sample) co_return;

  const std::optional<ApprovalWait> wait = with_.sessions.soleApprovalWait();
  answerWatch_.track(wait);
  const std::optional<DateTime> answeredAt = answerWatch_.answeredAt(*sample);
  if (!answeredAt || !with_.sessions.markAnswered(wait->key, *answeredAt)) co_return;
  with_.workState.markAnswered(wait->key, *answeredAt);
  answerWatch_.track(std::nullopt);
}

}  // namespace tavi
