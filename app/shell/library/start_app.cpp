#include <QGuiApplication>
#include <QThread>

#include <thread>

#include "app/desktop/app_lock.h"
#include "app/shell/start/launch.h"
#include "app/store/opening/cipher_key.h"
#include "app/store/sqlite.h"
#include "base/started_thread.h"
#include "platform/linux/keyring_secret_store.h"

namespace tavi {
namespace {

// Begun while Qt connects to the display: the keyring's session, which the journal's key is read with, takes the
// service longer to open than anything that the start does before its first read; and the reads themselves, of the
// key and of the app lock's switch, and of the desktop's colours, whose answers would otherwise come while the main
// thread waits for them.
class SystemPreparation final : public AppPreparation {
 public:
  platform::KeyringSecretStore secrets{openingOnAThread()};
  const std::shared_ptr<platform::AppearanceReadAhead> appearance = platform::readAppearanceAhead();
  // The journal's engine and cipher, which its opening would otherwise set up after the key has come.
  const StartedThread databaseEngine{prepareDatabaseEngine};
  // The instance lock, and the journal opened on a thread while Qt connects to the display; the App takes it.
  std::unique_ptr<LaunchOpening> opening = std::make_unique<LaunchOpening>(secrets, systemClock().now());

 private:
  // Qt takes the first thread that uses it for its main one, so the main thread does before the session's thread.
  static platform::KeyringOptions openingOnAThread() {
    QThread::currentThread();
    return {.opensSessionAhead = true, .readsAhead = {kTaviStoreCipherKey, AppLock::kItemName}};
  }
};

std::shared_ptr<platform::AppearanceReadAhead> appearanceOf(AppPreparation* prepared) {
  if (auto* const system = dynamic_cast<SystemPreparation*>(prepared)) return system->appearance;
  return nullptr;
}

std::unique_ptr<LaunchOpening> openingOf(AppPreparation* prepared) {
  if (auto* const system = dynamic_cast<SystemPreparation*>(prepared)) return std::move(system->opening);
  return nullptr;
}

platform::KeyringSecretStore& secretsOf(AppPreparation* prepared, std::optional<platform::KeyringSecretStore>& own) {
  if (auto* const system = dynamic_cast<SystemPreparation*>(prepared)) return system->secrets;
  return own.emplace(platform::KeyringOptions{.opensSessionAhead = true});
}

// A launch on the desktop that the program runs on.
class SystemApp final : public EmbeddedApp {
 public:
  explicit SystemApp(const AppEmbedding& embedding)
      : secrets_(secretsOf(embedding.prepared, ownSecrets_)),
        appearance_(platform::systemAppearance({.readAhead = appearanceOf(embedding.prepared)})),
        launch_(embedding,
                {.clock = systemClock(),
                 .secrets = secrets_,
                 .launcher = *launcher_,
                 .authenticator = *authenticator_,
                 .appearance = *appearance_,
                 .watched = {*processes_, *folders_, *screenSaver_},
                 .inForeground = inForeground_,
                 .quit = [] { QGuiApplication::exit(EXIT_SUCCESS); }},
                openingOf(embedding.prepared)) {
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &connections_,
                     [this](Qt::ApplicationState state) { inForeground_.set(state == Qt::ApplicationActive); });
  }

 private:
  // The prepared one, or one whose session for its first read opens while the other services are made.
  std::optional<platform::KeyringSecretStore> ownSecrets_;
  platform::KeyringSecretStore& secrets_;
  const std::unique_ptr<platform::Launcher> launcher_ = platform::systemLauncher();
  const std::unique_ptr<platform::Authenticator> authenticator_ = platform::systemAuthenticator();
  const std::unique_ptr<platform::Appearance> appearance_;
  const std::unique_ptr<platform::ProcessTable> processes_ = platform::systemProcessTable();
  const std::unique_ptr<platform::FolderWatcher> folders_ = platform::systemFolderWatcher();
  const std::unique_ptr<platform::ScreenSaver> screenSaver_ = platform::systemScreenSaver();
  ValueNotifier<bool> inForeground_{true};
  Launch launch_;
  QObject connections_;
};

}  // namespace
}  // namespace tavi

tavi::AppPreparation* taviPrepareApp() { return new tavi::SystemPreparation; }

tavi::EmbeddedApp* taviStartApp(const tavi::AppEmbedding& embedding) { return new tavi::SystemApp(embedding); }
