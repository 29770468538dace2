#include "app/shell/app_services.h"

#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/shell/start/release_notes.h"
#include "app/studies/org_studies.h"
#include "app/studies/organisation_models.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/until_first_frame.h"

namespace tavi {
namespace {

// By then the start's other work has run.
constexpr Duration kReleaseFreedMemoryAfter = 2s;

}  // namespace

AppServices::AppServices(WorkRecordRepository& repository, Messenger messenger, const AppEnvironment& environment)
    : environment(environment),
      messenger(std::move(messenger)),
      account(repository.settings(), environment.secrets, this->messenger, environment.clock,
              environment.accountConfig),
      controller({repository, account, consents, environment.clock, [this](const SystemNotification& notification) {
                    notifications.deliverNotification(notification);
                  }}) {}

Task<Result<>> AppServices::start(std::optional<Future<bool>> lockIsOn) {
  if (!lockIsOn) lockIsOn = tasks_.share(appLock.isEnabled());
  if (const Result<> loaded = controller.load(); !loaded) co_return loaded;
  locked.set(co_await *lockIsOn);

  account.session.warmUp();
  // Reads the Keychain only for accounts that the user added.
  tasks_.start(account.contextConnections.load());
  followSupportRequests();
  subscriptions_.push_back(live.activity().events.listen(
      [this](const ActivityEvent& event) { account.integrations.refreshFromActivity(event); }));
  if (account.apiClient.hasBackend()) {
    tasks_.start(account.integrations.refresh());
    tasks_.start(account.pulseOffer.runDueWaveCheck());
    // So that the rail shows the organisation's pane to those who are in one.
    controller.initiatives().refresh();
    controller.orgStudies().refresh();
  }
  if (TeamExperimentsModel* experiments = controller.teamExperiments();
      experiments && (account.apiClient.hasBackend() || teamExperimentsMode() == TeamExperimentsMode::fixtures))
    experiments->refresh();
  controller.start();
  controller.settings().checkReleaseNote(loadCurrentReleaseNote());
  account.updater.configureFeed(account.settings.valueOf("update_channel_beta").isTrue());
  coach.start();
  live.start();
  mcpToolRunner.setLiveSource(&live);
  // The endpoint's library, with what it brings, is opened after the first frame, once the tools are prepared.
  tasks_.start(prepareAgentTools());
  tasks_.start(offerBellIfPhoneIsThere());
  menuBar.start();
  followTheUser();
  account.usage.track(TelemetryEvent::mainWindowOpened,
                      {{"trigger", kTelemetryTriggers.id(TelemetryTrigger::appActivation)}});
  co_return {};
}

void AppServices::followSupportRequests() {
  if (!account.apiClient.hasBackend()) return;
  tasks_.start(account.support.fetchSupportRequests());
  supportRefresh_.every(kSupportRefreshPeriod, [this] {
    if (account.support.hasOpenRequests()) tasks_.start(account.support.fetchSupportRequests());
  });
}

void AppServices::followTheUser() {
  const auto update = [this] { unwatched.set(!environment.inForeground.value() || !sessionActivity.active().value()); };
  update();
  subscriptions_.push_back(sessionActivity.active().listen(update));
  subscriptions_.push_back(environment.inForeground.listen([this, update] {
    update();
    if (!environment.inForeground.value()) return;
    controller.sync().syncNow();
    if (account.apiClient.hasBackend()) tasks_.start(account.pulseOffer.runDueWaveCheck());
  }));
}

Task<> AppServices::prepareAgentTools() {
  const DateTime started = environment.clock.now();
  // After the window's first frame and the start's first read of the history, which the tools read. The endpoint
  // opens once they are prepared: an agent's first call, answered as soon as it can reach the endpoint at all, finds
  // what it reads already built, rather than waiting behind the start's own work and the tools' second preparation.
  co_await untilFirstFrame();
  if (!controller.history().hasRead()) {
    const Promise<> read;
    const Subscription heard = controller.history().listen([this, read] {
      if (controller.history().hasRead()) read.resolve();
    });
    co_await read.future();
  }
  // A history read later again has its tools prepared anew.
  std::uint64_t preparedHistory = controller.history().revision();
  subscriptions_.push_back(controller.history().listen([this, preparedHistory]() mutable {
    const std::uint64_t revision = controller.history().revision();
    if (revision == preparedHistory) return;
    preparedHistory = revision;
    tasks_.start(prepareMcpTools(mcpToolRunner));
  }));
  co_await prepareMcpTools(mcpToolRunner);
  mcpConnections.start();
  logLine("[start] Korvia Tavi is up");
  // The last of the start's work: what the history's read, the first panes and the tools built on the way and let go
  // of would otherwise stay with the program, in the allocator's pools of the threads that freed it.
  co_await delay(environment.clock,
                 std::max(Duration(), kReleaseFreedMemoryAfter - (environment.clock.now() - started)));
  releaseFreedMemory();
}

Task<> AppServices::offerBellIfPhoneIsThere() {
  live.workState().setBellAvailable(co_await account.checkInPrompts.checkInPromptAvailable());
}

}  // namespace tavi
