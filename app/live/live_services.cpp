#include "app/live/live_services.h"

#include "app/import/store_locations.h"
#include "app/store/model_store_file.h"
#include "app/store/preferences.h"
#include "app/store/tavi_store.h"
#include "base/channels/status_item.h"
#include "base/log.h"
#include "base/paths.h"

namespace tavi {
namespace {

QString claudeProjectsDirectory() { return StoreLocations::fromEnvironment().claudeProjectRoots.value(0); }

}  // namespace

LiveServices::LiveServices(Dependencies dependencies)
    : with_(std::move(dependencies)),
      statusItem_(with_.messenger, channels::status_item::kName),
      workState_(with_.ringPhone, [this](std::span<const BellSessionLogEntry> entries) { logBellSessions(entries); }),
      hookSetup_(with_.settings),
      toolSignal_(with_.fetchConnectedTools, with_.settings, with_.clock),
      tailer_(userHomeDirectory() + "/.claude/projects"),
      processes_(with_.processes),
      codexWatcher_(codexTranscriptFormat(), StoreLocations::fromEnvironment().codexSessionsDirectory(), with_.folders,
                    with_.clock),
      claudeWatcher_(claudeCodeTranscriptFormat(), claudeProjectsDirectory(), with_.folders, with_.clock),
      server_(serverCollaborators()),
      awayState_(userHomeDirectory(), {server_, [this] { return liveDemandToday(); }, [this] { return saverStyle(); }},
                 with_.clock),
      away_(
          server_, [this](bool wanted) { return statusItem_.invoke(channels::status_item::setKeepAwake, wanted); },
          with_.screenSaver, with_.clock),
      activity_(ActivityCounter(with_.settings), with_.messenger, with_.clock),
      appStateChanges_(with_.appState.listen([this] { awayState_.write(); })) {
  demandModel_.restore(Preferences(with_.settings).readLiveDemandCalibration());
}

void LiveServices::start() {
  activity_.start();
  toolSignal_.start();
  if (const Result<> listening = server_.start(korviaDirectory() + "/live.sock"); !listening)
    logLine("[live] the hook socket is not available: {}", listening.error().message);
  awayState_.start();
}

int LiveServices::liveDemandToday() {
  const DateTime now = with_.clock.now();
  if (const CheckIn* anchor = anchorCheckInOf(with_.checkInsEarliestFirst(), now)) demandModel_.rollDay(anchor->at);
  return demandModel_.severityToday(now);
}

LiveSocketServer::Collaborators LiveServices::serverCollaborators() {
  return {.clock = with_.clock,
          .sessions = sessions_,
          .workState = workState_,
          .tailer = tailer_,
          .processes = processes_,
          .watchers = {&codexWatcher_, &claudeWatcher_},
          .sampleUserInput = [this] { return statusItem_.invoke(channels::status_item::sampleUserInput); },
          .onHookSignal =
              [this](const LiveSignal& signal, DateTime now) {
                hookSetup_.observe(signal, now);
                toolSignal_.heard(signal.tool, now);
              },
          .saveDemandCalibration = [this] { Preferences(with_.settings).writeLiveDemandCalibration(demandModel_); }};
}

void LiveServices::logBellSessions(std::span<const BellSessionLogEntry> entries) {
  if (const Result<> logged = with_.store.logBellSessions(entries, with_.clock.now()); !logged)
    logLine("[live] {} finished sessions were not logged: {}", entries.size(), logged.error().message);
}

SaverStyle LiveServices::saverStyle() const {
  return kSaverStyles.fromId(with_.settings.valueOf(kSaverStyleKey).as<QString>()).value_or(SaverStyle::standard);
}

}  // namespace tavi
