#pragma once

#include <QPoint>
#include <QProcess>
#include <QRect>

#include <optional>

#include "base/testing/scratch.h"

namespace tavi {

// What a test needs to work the program with real keys and clicks: a window manager on the sandbox's display, and a
// time zone in which it is about noon, so that the day cannot change under the test. The programs started meanwhile
// record where each allocation was made by the sanitizer's slow unwinder, which walks through Qt's own frames.
class ScratchDesktop {
 public:
  ScratchDesktop();
  ~ScratchDesktop();

 private:
  ScopedTimeZone ownZone_;
  ScopedEnvironment programsZone_;
  ScopedEnvironment programsUnwinding_;
  QProcess windowManager_;
};

// Waits until a window of that title has the keyboard.
[[nodiscard]] bool waitForActiveWindow(const QString& title);

// Whether a window of that title stands on the screen, as the X server tells: a hidden or minimised one does not.
bool isShown(const QString& title);

// Whether a window of that X class, such as a menu, stands on the screen outside the window manager's frames and
// outside any other window.
bool isPopupShown(const QString& windowClass);

// The frame of the largest window of that X class, once there is one: a program's unseen helper windows are small.
std::optional<QRect> windowFrame(const QString& windowClass);

// The screen as a user sees it, or the part of it in `area`, written beside the screens of the views under `name`.
void saveScreen(const QString& name, std::optional<QRect> area = std::nullopt);

// Real input, sent through the X server; button 1 is the left, 3 the right.
[[nodiscard]] bool movePointer(QPoint onScreen);
[[nodiscard]] bool clickAt(QPoint onScreen, int button = 1);
// Turns the wheel over that point by whole steps: down when `steps` is positive.
[[nodiscard]] bool scrollAt(QPoint onScreen, int steps);
[[nodiscard]] bool typeText(const QString& text);
[[nodiscard]] bool pressKey(const QString& keysym);

}  // namespace tavi
