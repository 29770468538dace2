#include <QApplication>
#include <QFontDatabase>
#include <QRegularExpression>

#include <csignal>
#include <thread>

#include "base/first_frame.h"
#include "base/memory.h"
#include "base/paths.h"
#include "host/host.h"
#include "host/packaging/app_icon.h"
#include "host/quit_signals.h"
#include "host/status_item/tray.h"
#include "platform/link_relay.h"
#include "ui/window/embedded_app.h"

namespace tavi::host {
namespace {

constexpr Duration kIconDelay = 500ms;
// A window that has not shown its first frame by then, as one waiting for the keyring, lets the rest start anyway.
constexpr Duration kFirstFramePatience = 1s;

// The floating panels place themselves, which Wayland does not allow, so XWayland is used where it is there.
void preferX11() {
  if (qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
  }
}

QStringList linksAmong(const QStringList& arguments) {
  static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
  return arguments.sliced(1).filter(scheme);
}

int run(int argc, char** argv) {
  limitAllocatorReserves();
  preferX11();
  qputenv("QT_XCB_GL_INTEGRATION", "none");  // Everything is drawn in software; loading a GL driver only costs.
  std::signal(SIGPIPE, SIG_IGN);
  QApplication application(argc, argv);
  QApplication::setApplicationName("Korvia Tavi");
  QApplication::setDesktopFileName(kApplicationId);
  QApplication::setQuitOnLastWindowClosed(false);

  const QStringList links = linksAmong(QApplication::arguments());
  const bool isRelayed =
      links.isEmpty() ? platform::relayReopen(homeDirectory()) : platform::relayLinks(homeDirectory(), links);
  if (isRelayed) return EXIT_SUCCESS;

  holdUntilFirstFrame(systemClock(), kFirstFramePatience);
  // Neither needs to hold up the first frame: the fonts are listed while the journal opens, and the icon comes after.
  const std::jthread fontListing([] { QFontDatabase::families(); });
  const Subscription icon = systemClock().after(kIconDelay, [] { QApplication::setWindowIcon(appIcon()); });

  const auto appearance = platform::systemAppearance();
  const auto calendar = platform::systemCalendar();
  const auto loginItem = platform::systemLoginItem(QApplication::applicationFilePath());
  const auto notifications = platform::systemNotifications();
  const auto power = platform::systemPower();
  const auto session = platform::systemSession();
  const auto windows = platform::systemWindowSystem();
  const auto tray = systemTray();
  const Desktop desktop{systemClock(), *appearance, *calendar, *loginItem, *notifications,
                        *power,        *session,    *windows,  *tray};

  const Callback quit = [] { QApplication::exit(EXIT_SUCCESS); };
  const auto [hostSide, appSide] = Messenger::connectedPair();
  Host host(hostSide, desktop, quit);
  const Subscription quitting = onQuitSignal(quit);
  const Subscription laterLinks = platform::receiveLinks(
      homeDirectory(), [&host](const QStringList& urls) { host.openUrls(urls); }, [&host] { return host.reopen(); });

  const auto setRoot = [&host, isFirst = true](Widget root) mutable {
    const bool opens = root && std::exchange(isFirst, false);
    host.window().setRoot(std::move(root));
    if (opens) host.window().show();
  };
  const std::unique_ptr<EmbeddedApp> app(taviStartApp({appSide, setRoot}));
  if (!links.isEmpty()) host.openUrls(links);
  return QApplication::exec();
}

}  // namespace
}  // namespace tavi::host

int main(int argc, char** argv) { return tavi::host::run(argc, argv); }
