#pragma once

#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "base/date_time.h"
#include "base/notifier.h"
#include "base/started_thread.h"

namespace tavi::platform {

struct FrontApp {
  QString id;  // The well-known application id where there is one ("com.microsoft.vscode").
  QString name;

  bool operator==(const FrontApp&) const = default;
};

struct ForeignWindow {
  QRect frame;  // In device pixels, from the top left of the desktop.
  double opacity = 1;
};

// What the window system tells of the user and of other programs; nothing where it keeps that to itself, as Wayland
// does. Never a window's title or contents. Main thread only.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Since the last input of any kind.
  virtual std::optional<Duration> idleTime() = 0;

  virtual std::optional<FrontApp> frontApp() = 0;

  // The ordinary, visible windows of other programs, front first.
  virtual std::vector<ForeignWindow> otherWindows() = 0;

  // Whether a translucent window shows what is behind it.
  virtual bool hasCompositor() = 0;

  // Another application came to the front.
  Signal<FrontApp> activations;
};

std::unique_ptr<WindowSystem> systemWindowSystem();

// The libraries that the application object opens for an X11 display, where they can be known before it: the
// display's plugin, the input method's that Qt takes by default, and the cursor library that the plugin opens. None
// where Qt is to draw elsewhere or to take its plugins from another folder than `pluginFolder`, its own.
std::vector<QString> displayLibraries(const QString& pluginFolder);

// Has the dynamic loader map those libraries now. The loader writes to each library that it maps, and each write to a
// page shared with the file, or change of a page's rights, makes the kernel have every processor that runs another
// of the program's threads forget the page's address: a call to each that the main thread waits for, which the
// application object would otherwise meet some hundred times over while the threads begun before it run. On the
// main thread, before any other thread is started.
void loadDisplayLibrariesAhead();

// Has Xlib read the text conversions of the locale set on a thread: Qt's connection to the display sets a window title
// in it, which reads them on the main thread otherwise. On the main thread, once the user's locale is set, before the
// application object is made.
StartedThread prepareWindowText();

// Has the cursor library learn on a thread what it needs of the display, and of its extension for cursors' names,
// and read the arrow once, which the first cursor that Qt sets asks it on the main thread otherwise. After the
// application object is made, on any thread.
StartedThread prepareCursors();

// Before the first window shows, which sets its first cursor: waits for that thread while it prepares, and keeps it
// from beginning afterwards. The library keeps what it learns on the display without a lock of its own, so two threads
// that ask it first at once would each learn and keep it, and one copy would be lost.
void endCursorPreparation();

}  // namespace tavi::platform
