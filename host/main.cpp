#include <dlfcn.h>

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "base/crypto.h"
#include "base/first_frame.h"
#include "base/memory.h"
#include "base/paths.h"
#include "base/started_thread.h"
#include "host/host.h"
#include "host/packaging/app_icon.h"
#include "host/quit_signals.h"
#include "host/status_item/tray.h"
#include "platform/link_relay.h"
#include "platform/window_system.h"
#include "ui/assets/fonts.h"
#include "ui/window/embedded_app.h"

namespace tavi::host {
namespace {

constexpr Duration kIconDelay = 500ms;
// Heap made ready ahead of the start's allocations: enough that the first pane's build still finds its pages there.
constexpr size_t kHeapAhead = 1536 * 1024;
// A window that has not shown its first frame by then, as one waiting for the keyring, lets the rest start anyway.
constexpr Duration kFirstFramePatience = 1s;
// Qt's pool's threads until the first frame is shown.
constexpr int kFirstFramePoolThreads = 4;

// The floating panels place themselves, which Wayland does not allow, so XWayland is used where it is there.
void preferX11() {
  if (qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
  }
}

// The main window's tree, which the App may give before the window is made. The window opens with the first.
class WindowRoot {
 public:
  void set(Widget tree) {
    if (!host_) {
      early_ = std::move(tree);
      return;
    }
    const bool opens = tree && !std::exchange(isOpen_, true);
    host_->window().setRoot(std::move(tree));
    if (!opens) return;
    platform::endCursorPreparation();  // The show sets the window's first cursor.
    host_->window().show();
  }

  void attach(Host& host) {
    host_ = &host;
    if (early_) set(*std::exchange(early_, std::nullopt));
  }

  void detach() { host_ = nullptr; }

 private:
  Host* host_ = nullptr;
  std::optional<Widget> early_;
  bool isOpen_ = false;
};

// Lets a thread wait until the first frame is shown.
class FirstFrameShown {
 public:
  FirstFrameShown() : shown_(afterFirstFrame([this] { set(); })) {}

  // Whether the first frame was shown before a stop was asked for.
  bool wait(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    return changed_.wait(lock, stop, [this] { return isShown_; });
  }

 private:
  void set() {
    {
      const std::scoped_lock lock(mutex_);
      isShown_ = true;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool isShown_ = false;
  Subscription shown_;
};

// The application that the event loop hands to the screen readers' bridge as it starts.
QObject* accessibleRoot = nullptr;

// The bridge asks the display and then the session bus where the screen readers' bus is, two round trips that the
// first frame would wait for as the event loop starts; it is handed the application once that frame is shown.
void bridgeScreenReadersAfterFirstFrame() {
  QAccessible::installRootObjectHandler([](QObject* root) { accessibleRoot = root; });
  runAfterFirstFrame([] {
    QAccessible::installRootObjectHandler(nullptr);
    if (accessibleRoot) QAccessible::setRootObject(std::exchange(accessibleRoot, nullptr));
  });
}

}  // namespace
}  // namespace tavi::host

// Qt's widgets tell the screen readers' bridge of what changes from the window's show on, and the first word sets the
// bridge up, which asks the session bus and the display where the readers' bus is: half a millisecond or more, which
// the first frame would wait for. A bridge that has just been set up has not reached that bus yet and drops what it is
// told, so until the first frame is shown, and the application handed to the bridge, it is dropped here.
__attribute__((visibility("default"))) void QAccessible::updateAccessibility(QAccessibleEvent* event) {
  static const auto qts = reinterpret_cast<void (*)(QAccessibleEvent*)>(
      dlsym(RTLD_NEXT, "_ZN11QAccessible19updateAccessibilityEP16QAccessibleEvent"));
  if (qts && !tavi::isWaitingForFirstFrame()) qts(event);
}

namespace tavi::host {
namespace {

QStringList linksAmong(const QStringList& arguments) {
  static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
  return arguments.sliced(1).filter(scheme);
}

int run(int argc, char** argv) {
  limitAllocatorReserves();
  // The environment is set before any thread starts, since the threads read it.
  preferX11();
  qputenv("QT_XCB_GL_INTEGRATION", "none");  // Everything is drawn in software; loading a GL driver only costs.
  std::signal(SIGPIPE, SIG_IGN);
  // The user's locale, as the application object sets it, while no other thread runs: reading it maps a dozen files,
  // each of which would otherwise wait for the other threads' own changes to the program's memory.
  std::setlocale(LC_ALL, "");
  // While no other thread runs, which each library that the loader maps would otherwise interrupt.
  platform::loadDisplayLibrariesAhead();
  // The App begins what needs no display, the keyring's session, while Qt connects to the display.
  std::unique_ptr<AppPreparation> prepared(taviPrepareApp());
  // A start without arguments asks meanwhile whether a copy runs on this home and brings its window back. One with
  // arguments waits for Qt to take out its own, and hands the links among the rest over.
  std::packaged_task<bool()> reopen;
  std::future<bool> reopened;
  if (argc <= 1) {
    reopen = std::packaged_task<bool()>([home = homeDirectory()] { return platform::relayReopen(home); });
    reopened = reopen.get_future();
  }
  // Meanwhile too: the system's font configuration, which the font list waits for, first, as it takes longest;
  // fontconfig's reading of the bundled faces, which adding them waits for; the crypto library's set-up; and the pages
  // of the heap that the start grows into, which the build of the first pane would meet missing one by one. A thread
  // of their own starts them, since each thread started costs the thread that starts it a tenth of a millisecond or
  // more as more of the program's threads run; for the same reason, the main thread's own are started for it.
  const StartedThread preparing([reopen = std::move(reopen), heap = prepareHeap(kHeapAhead)]() mutable {
    const StartedThread fontConfiguration(loadFontConfiguration);
    const StartedThread faceReadings(readBundledFacesAhead);
    const StartedThread cryptoSetUp(prepareCrypto);
    if (reopen.valid()) reopen();
    heap();
  });
  // Xlib's reading of the locale's text conversions, which Qt's connection to the display waits for.
  const StartedThread windowText = platform::prepareWindowText();
  QApplication application(argc, argv);
  // What was begun ends before the application object, also in a copy that only hands its links over.
  const auto unprepared = qScopeGuard([&prepared] { prepared.reset(); });
  QApplication::setApplicationName("Korvia Tavi");
  QApplication::setDesktopFileName(kApplicationId);
  QApplication::setQuitOnLastWindowClosed(false);

  const QStringList links = linksAmong(QApplication::arguments());
  const bool isRelayed = reopened.valid()  ? reopened.get()
                         : links.isEmpty() ? platform::relayReopen(homeDirectory())
                                           : platform::relayLinks(homeDirectory(), links);
  if (isRelayed) return EXIT_SUCCESS;

  holdUntilFirstFrame(systemClock(), kFirstFramePatience);
  bridgeScreenReadersAfterFirstFrame();
  // The first frame's backdrop is filled by the threads of Qt's pool, which a thread of its own starts meanwhile, and
  // then the one for the cursor library's reading of the display, which the window's first cursor waits for. A few of
  // them: the frame's fills are small, and each thread that takes a part of one is woken for it and waited for.
  QThreadPool* const pool = QThreadPool::globalInstance();
  const int poolThreads = pool->maxThreadCount();
  pool->setMaxThreadCount(std::min(poolThreads, kFirstFramePoolThreads));
  runAfterFirstFrame([pool, poolThreads] { pool->setMaxThreadCount(poolThreads); });
  const StartedThread poolStart([pool] {
    for (int thread = 0; thread < pool->maxThreadCount(); ++thread) pool->start([] {});
    const StartedThread cursors = platform::prepareCursors();
  });
  // Fontconfig's answers for the first frame's fonts are worked out on the font thread, from the last start's list.
  startFontMatches(homeDirectory() + "/first-frame-fonts");
  runAfterFirstFrame(endFontMatches);
  // Neither holds up the first frame: the fonts are made ready while the journal opens (the fallbacks of the families
  // that it does not draw once it is shown), and the icon comes after.
  FirstFrameShown firstFrame;
  const StartedThread fontListing([&firstFrame](const std::stop_token& stop) {
    loadFontConfiguration();  // Or waits for the thread that reads it.
    QFontDatabase::families();
    prepareFonts();
    if (firstFrame.wait(stop)) prepareLaterFonts();
  });
  const Subscription icon = systemClock().after(kIconDelay, [] { QApplication::setWindowIcon(appIcon()); });

  const Callback quit = [] { QApplication::exit(EXIT_SUCCESS); };
  const Subscription quitting = onQuitSignal(quit);

  // The App starts first: its gates wait for the keyring, which answers while the desktop's services and the window
  // are made. A tree that it gives before then is kept for the window.
  WindowRoot root;
  const auto [hostSide, appSide] = Messenger::connectedPair();
  std::unique_ptr<EmbeddedApp> app(
      taviStartApp({appSide, [&root](Widget tree) { root.set(std::move(tree)); }, prepared.get()}));

  // The App's own reading gives the first frame its colours; the tray and the panels hear the desktop's afterwards.
  const auto appearance = platform::systemAppearance({.knownAtOnce = false});
  const auto calendar = platform::systemCalendar();
  const auto loginItem = platform::systemLoginItem(QApplication::applicationFilePath());
  const auto notifications = platform::systemNotifications();
  const auto power = platform::systemPower();
  const auto session = platform::systemSession();
  const auto windows = platform::systemWindowSystem();
  const auto screenSaver = platform::systemScreenSaver();
  const auto tray = systemTray();
  const Desktop desktop{systemClock(), *appearance, *calendar, *loginItem,   *notifications,
                        *power,        *session,    *windows,  *screenSaver, *tray};

  Host host(hostSide, desktop, quit);
  // The App's tree goes before the window and the services that it is drawn with.
  const auto appFirst = qScopeGuard([&app, &root] {
    app.reset();
    root.detach();
  });
  root.attach(host);
  // The window is made on the display now, while the keyring answers, with the backing store that its first frame is
  // copied into, and shown with the App's first tree.
  host.window().prepareFirstFrame();
  const Subscription laterLinks = platform::receiveLinks(
      homeDirectory(), [&host](const QStringList& urls) { host.openUrls(urls); }, [&host] { return host.reopen(); });

  if (!links.isEmpty()) host.openUrls(links);
  return QApplication::exec();
}

}  // namespace
}  // namespace tavi::host

int main(int argc, char** argv) { return tavi::host::run(argc, argv); }
