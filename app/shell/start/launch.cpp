#include "app/shell/start/launch.h"

#include "app/desktop/app_lock.h"
#include "app/shell/app_services.h"
#include "app/shell/start/gate_screens.h"
#include "app/shell/start/recovery_gate.h"
#include "app/shell/start/sandbox_data.h"
#include "app/shell/window/app_frame.h"
#include "app/shell/window/tavi_app.h"
#include "app/store/open_journal_store.h"
#include "app/store/opening/cipher_key.h"

namespace tavi {

LaunchOpening::LaunchOpening(const platform::SecretStore& secrets, DateTime now) : instanceLock(acquireInstanceLock()) {
  if (instanceLock.heldByAnotherCopy) return;
  migrateSandboxData();
  // A key that the Keychain reads ahead opens the journal on a thread as it comes, while the window is made.
  journalAhead = std::make_unique<JournalOpenedAhead>(secrets.readAhead(kTaviStoreCipherKey), StorePaths(), now);
}

LaunchOpening::~LaunchOpening() = default;

Launch::Launch(AppEmbedding embedding, AppEnvironment environment, std::unique_ptr<LaunchOpening> opening)
    : embedding_(std::move(embedding)), environment_(std::move(environment)), opening_(std::move(opening)) {
  // A usual start opens the window on the app itself. One that waits, as for the keyring, opens it empty meanwhile.
  constexpr Duration kSlowStart = 500ms;
  slowStart_.once(kSlowStart, [this] { showGate({}); });
  proceedWith(passGates());
}

Launch::~Launch() { embedding_.setRoot({}); }

Task<> Launch::passGates() {
  if (!opening_) opening_ = std::make_unique<LaunchOpening>(environment_.secrets, environment_.clock.now());
  if (opening_->instanceLock.heldByAnotherCopy) co_return showGate(alreadyRunningScreen());

  StoredCipherKey stored = co_await readCipherKey(environment_.secrets);
  if (const std::optional<QString> folder = folderWithoutKey(stored)) {
    recoveryGate_ = std::make_unique<RecoveryGate>(*folder, environment_.secrets, environment_.clock,
                                                   [this] { proceedWith(runApplication()); });
    co_return showGate(RecoveryGateScreen{*recoveryGate_});
  }
  co_await runApplication(std::move(stored));
}

Task<> Launch::runApplication(std::optional<StoredCipherKey> stored) {
  // The Keychain answers while the journal opens, rather than after it, when the services wait for the switch.
  lockIsOn_ = tasks_.share(AppLock::isEnabledIn(environment_.secrets));
  StoreOpenResult opened = co_await openJournalStore(environment_.secrets, environment_.clock, {}, std::move(stored),
                                                     std::move(opening_->journalAhead));
  if (!opened) {
    logLine("[start] the journal did not open: {}", opened.error().error.message);
    // The next try starts a fresh journal and knows nothing of the old one, so this is the only time to say so.
    if (const std::optional<QString>& setAside = opened.error().quarantinedTo) {
      co_return showGate(storeFailureScreen(
          Icon::warning, storeReadFailurePage(*setAside, [this] { proceedWith(runApplication()); })));
    }
    const auto reveal = [this](const QString& path) { this->reveal(path); };
    co_return showGate(
        storeFailureScreen(Icon::lock, journalLockedPage(opened.error().path, reveal, environment_.quit)));
  }

  repository_ = *std::move(opened);
  if (const std::optional<QString>& setAside = repository_->quarantinedTo()) {
    co_return showGate(
        storeFailureScreen(Icon::warning, storeReadFailurePage(*setAside, [this] { proceedWith(bootApp()); })));
  }
  co_await bootApp();
}

Task<> Launch::bootApp() {
  if (services_) co_return;  // A gate's button was pressed twice.
  services_ = std::make_unique<AppServices>(*repository_, embedding_.messenger, environment_);
  if (const Result<> started = co_await services_->start(lockIsOn_); !started)
    co_return showBootFailure(started.error().message);
  // Said by the services once what waits for the first frame has run and the agents' endpoint has opened.
  show(TaviApp{*services_});
}

void Launch::proceedWith(Task<> step) {
  tasks_.start([this, step = std::move(step)]() mutable -> Task<> {
    try {
      co_await step;
    } catch (const std::exception& exception) {
      showBootFailure(QString::fromUtf8(exception.what()));
    }
  });
}

void Launch::show(Widget root) {
  slowStart_.cancel();
  embedding_.setRoot(std::move(root));
}

void Launch::showGate(Widget screen) { show(std::move(screen) | AppFrame{.appearance = environment_.appearance}); }

void Launch::showBootFailure(const QString& reason) {
  logLine("[start] failed: {}", reason);
  services_.reset();
  const QString path = StorePaths().database();
  showGate(storeFailureScreen(
      Icon::error,
      {.title = "Tavi couldn't start",
       .paragraphs = {"Something went wrong while your journal was being read, so Tavi stopped rather than carry on "
                      "with a part of it. Nothing has been deleted.",
                      reason},
       .path = path,
       .actions = {{"Show the file", [this, path] { reveal(path); }}, {"Quit", environment_.quit}}}));
}

void Launch::reveal(const QString& path) { tasks_.start(environment_.launcher.revealFile(path)); }

}  // namespace tavi
