#pragma once

#include <QPointF>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <map>
#include <optional>
#include <ostream>
#include <span>

#include "base/date_time.h"
#include "base/json.h"
#include "base/notifier.h"

namespace tavi {

class FakeBackend;
struct CheckIn;

// Settings with which the program skips onboarding and its introductions, reads Claude Code's and Codex's histories
// as the weekly read, and takes any free port for its endpoint.
JsonObject settingsOfAReturningUser();
// Puts the settings file where the program looks for it in the current scratch home.
void writeProgramSettings(const Json& settings);
// Leaves in the keyring what a sign-in through the browser leaves, for an account at `apiBaseUrl`, good for 60 days
// whatever day the program is shown.
void linkAnAccount(const QString& apiBaseUrl);
// The check-ins that the account at `backend` hands back.
void keepCheckInsInTheAccount(FakeBackend& backend, std::span<const CheckIn> checkIns);

// The real program, started in the test's own environment, so under a ScratchHome. It is seen and worked as a screen
// reader would, which takes the sandbox's display. Waiting turns the event loop, so fakes in the test keep answering.
// A program that still runs at the end is killed, and its log is printed when the test has failed.
class RunningProgram {
 public:
  struct Options {
    // Another build of the program than the one beside the tests.
    QString program;
    QStringList arguments;
    std::map<QString, std::optional<QString>> environment;  // Nothing unsets a variable.
    // The calendar moved by whole days through the faketime library, preloaded into the program: its wall clock, so
    // every date that it shows or stores, runs that many days ahead at the same time of day. The steady clock, which
    // its timers follow, is left alone.
    int daysAhead = 0;
    // The wall clock set to this moment as the program starts, and running on from there, in the same way.
    std::optional<DateTime> clockAt;
    // The wall clock stopped at this moment for as long as the program runs, in the same way.
    std::optional<DateTime> clockStoppedAt;
    // Whether a screen reader follows the keyboard, as it must to hear windows that `names` leaves out, such as the
    // tray's menu.
    bool followsTheKeyboard = false;
  };

  struct MenuItem {
    QString name;
    bool enabled = false;
    bool checked = false;

    bool operator==(const MenuItem&) const = default;
    friend void PrintTo(const MenuItem& item, std::ostream* out);
  };

  RunningProgram();
  explicit RunningProgram(const Options& options);
  ~RunningProgram();

  [[nodiscard]] bool waitUntilUp() { return waitForLog("Korvia Tavi is up"); }
  [[nodiscard]] bool waitForLog(const QString& text);
  const QString& log() const { return log_; }

  // The names of all texts and controls in its windows, in reading order.
  QStringList names();
  // The names of the controls that have the keyboard in their windows: one a window, the active one among them.
  QStringList focused();
  [[nodiscard]] bool waitFor(const QString& name);
  [[nodiscard]] bool waitForPart(const QString& partOfName);
  [[nodiscard]] bool waitUntilChecked(const QString& name);

  // These take `followsTheKeyboard`. Presses the key and names the control that then takes the keyboard, in any
  // window of the program; nothing when none takes it in time.
  std::optional<QString> pressForFocus(const QString& keysym);
  // The entries of the menu that holds the control that took the keyboard last, separators left out.
  std::vector<MenuItem> menuAroundFocus();

  // Each waits for the control. `enter` and `click` send real input, which takes a ScratchDesktop.
  [[nodiscard]] bool press(const QString& name);
  // The control of that name that comes `after` others of the same name in reading order.
  [[nodiscard]] bool pressAfter(const QString& name, int after);
  [[nodiscard]] bool enter(const QString& field, const QString& text);
  // `where` runs from (0, 0) at the control's top left to (1, 1) at its bottom right.
  [[nodiscard]] bool click(const QString& name, QPointF where);
  // Scrolls the control into view as the keyboard does, by giving it the focus and taking a step away and back. It
  // takes a ScratchDesktop.
  [[nodiscard]] bool bringIntoView(const QString& name);
  // Where the control stands on the screen, once it is there.
  std::optional<QRect> placeOf(const QString& name);
  // Each edits the field as a screen reader does, through its editable text rather than keys, and waits until the
  // field holds what that leaves.
  [[nodiscard]] bool setText(const QString& field, const QString& text);
  [[nodiscard]] bool insertText(const QString& field, int position, const QString& text);

  // Each gives the exit code, or nothing when a signal ended it or it did not end.
  std::optional<int> endWith(int signal);
  std::optional<int> waitForExit();

  qint64 processId() const { return process_.processId(); }

 private:
  struct Accessible {
    QString path;
    QString name;
  };

  bool waitWhileRunning(const std::function<bool()>& condition);
  // `leaves` answers the text that the edit leaves, from the text before it.
  bool editText(const QString& field, const char* method, const QVariantList& arguments,
                const std::function<QString(const QString&)>& leaves);
  bool waitForAny(const std::function<bool(const Accessible&)>& holds);
  bool perform(const QString& name, int action);
  std::vector<Accessible> accessibles();
  void collectBelow(const QString& path, std::vector<Accessible>& found) const;
  QString findBusName() const;

  QString log_;
  QString busName_;
  QProcess process_;
  bool followsTheKeyboard_ = false;
  std::vector<std::pair<QString, QString>> focusedSoFar_;  // Bus name and path, oldest first.
  size_t focusedHeard_ = 0;
  Subscription focusChanges_;
};

}  // namespace tavi
