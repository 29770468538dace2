#include <QGuiApplication>

#include "app/shell/start/launch.h"
#include "platform/linux/keyring_secret_store.h"

namespace tavi {
namespace {

// A launch on the desktop that the program runs on.
class SystemApp final : public EmbeddedApp {
 public:
  explicit SystemApp(const AppEmbedding& embedding)
      : launch_(embedding, {.clock = systemClock(),
                            .secrets = secrets_,
                            .launcher = *launcher_,
                            .authenticator = *authenticator_,
                            .appearance = *appearance_,
                            .watched = {*processes_, *folders_, *screenSaver_},
                            .inForeground = inForeground_,
                            .quit = [] { QGuiApplication::exit(EXIT_SUCCESS); }}) {
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &connections_,
                     [this](Qt::ApplicationState state) { inForeground_.set(state == Qt::ApplicationActive); });
  }

 private:
  // The session for its first read, the journal's key, opens while the other services are made.
  platform::KeyringSecretStore secrets_{{.opensSessionAhead = true}};
  const std::unique_ptr<platform::Launcher> launcher_ = platform::systemLauncher();
  const std::unique_ptr<platform::Authenticator> authenticator_ = platform::systemAuthenticator();
  const std::unique_ptr<platform::Appearance> appearance_ = platform::systemAppearance();
  const std::unique_ptr<platform::ProcessTable> processes_ = platform::systemProcessTable();
  const std::unique_ptr<platform::FolderWatcher> folders_ = platform::systemFolderWatcher();
  const std::unique_ptr<platform::ScreenSaver> screenSaver_ = platform::systemScreenSaver();
  ValueNotifier<bool> inForeground_{true};
  Launch launch_;
  QObject connections_;
};

}  // namespace
}  // namespace tavi

tavi::EmbeddedApp* taviStartApp(const tavi::AppEmbedding& embedding) { return new tavi::SystemApp(embedding); }
