#include "tests/program/testing/scratch_desktop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <map>
#include <set>

#include "base/process.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

// Qt's accessibility bridge copies each real key event inside Qt's own code, which keeps no frame pointers, so the fast
// unwinder stops at the copy's first frame, before the one that the leak suppressions name. The slow one goes on; a
// few frames are enough, and each one more costs the programs time at every allocation.
constexpr char kSlowUnwinding[] = "fast_unwind_on_malloc=0:malloc_context_size=8";

QString withSlowUnwinding() {
  const QString options = qEnvironmentVariable("ASAN_OPTIONS");
  return (options.isEmpty() ? "" : options + ':') + kSlowUnwinding;
}

// These zones are named by the hours that they lag behind UTC.
QString zoneAtNoon() { return QString::asprintf("Etc/GMT%+d", QDateTime::currentDateTimeUtc().time().hour() - 12); }

// What it printed; nothing when it failed.
std::optional<QString> xdotool(const QStringList& arguments) {
  const Result<ProcessOutput> output = waitFor(runProcess({.program = "xdotool", .arguments = arguments}));
  if (!output || output->exitCode != 0) return std::nullopt;
  return QString::fromUtf8(output->out).trimmed();
}

}  // namespace

ScratchDesktop::ScratchDesktop()
    : ownZone_(zoneAtNoon()),
      programsZone_("TZ", localTimeZoneName()),
      programsUnwinding_("ASAN_OPTIONS", withSlowUnwinding()) {
  windowManager_.start("openbox", {"--sm-disable", "--startup", "echo ready"});
  EXPECT_TRUE(waitUntil([this] { return windowManager_.readAllStandardOutput().contains("ready"); }));
}

ScratchDesktop::~ScratchDesktop() {
  windowManager_.terminate();
  windowManager_.waitForFinished();
}

bool waitForActiveWindow(const QString& title) {
  return waitUntil([&] { return xdotool({"getactivewindow", "getwindowname"}) == title; });
}

bool isShown(const QString& title) {
  const std::optional<QString> found = xdotool({"search", "--onlyvisible", "--name", '^' + title + '$'});
  return found && !found->isEmpty();
}

bool isPopupShown(const QString& windowClass) {
  const std::optional<QString> shown = xdotool({"search", "--onlyvisible", "--classname", windowClass});
  const Result<ProcessOutput> tree = waitFor(runProcess({.program = "xwininfo", .arguments = {"-root", "-children"}}));
  if (!shown || shown->isEmpty() || !tree || tree->exitCode != 0) return false;
  // The window manager's frames hold the others, and a tray holds its items.
  std::set<qulonglong> onTheRoot;
  for (const QString& line : QString::fromUtf8(tree->out).split('\n')) {
    const QString id = line.trimmed().section(' ', 0, 0);
    if (id.startsWith("0x")) onTheRoot.insert(id.toULongLong(nullptr, 16));
  }
  return std::ranges::any_of(shown->split('\n'),
                             [&](const QString& id) { return onTheRoot.contains(id.toULongLong()); });
}

std::optional<QRect> windowFrame(const QString& windowClass) {
  const std::optional<QString> found = xdotool({"search", "--class", windowClass});
  if (!found || found->isEmpty()) return std::nullopt;
  std::optional<QRect> largest;
  for (const QString& window : found->split('\n')) {
    const std::optional<QString> shell = xdotool({"getwindowgeometry", "--shell", window});
    if (!shell) continue;
    std::map<QString, int> values;
    for (const QString& line : shell->split('\n')) values[line.section('=', 0, 0)] = line.section('=', 1).toInt();
    const QRect frame(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
    if (!largest || frame.width() * frame.height() > largest->width() * largest->height()) largest = frame;
  }
  return largest;
}

void saveScreen(const QString& name, std::optional<QRect> area) {
  const QString path = fmt("{}/../screens/{}.png", QCoreApplication::applicationDirPath(), name);
  const QRect part = area.value_or(QRect(0, 0, -1, -1));
  EXPECT_TRUE(
      QGuiApplication::primaryScreen()->grabWindow(0, part.x(), part.y(), part.width(), part.height()).save(path))
      << path;
}

bool movePointer(QPoint onScreen) {
  return xdotool({"mousemove", QString::number(onScreen.x()), QString::number(onScreen.y())}).has_value();
}

bool clickAt(QPoint onScreen, int button) {
  return xdotool({"mousemove", QString::number(onScreen.x()), QString::number(onScreen.y()), "click",
                  QString::number(button)})
      .has_value();
}

bool scrollAt(QPoint onScreen, int steps) {
  constexpr int kWheelUp = 4;
  constexpr int kWheelDown = 5;
  return xdotool({"mousemove", QString::number(onScreen.x()), QString::number(onScreen.y()), "click", "--repeat",
                  QString::number(std::abs(steps)), "--delay", "10",
                  QString::number(steps < 0 ? kWheelUp : kWheelDown)})
      .has_value();
}

bool typeText(const QString& text) { return xdotool({"type", "--", text}).has_value(); }

bool pressKey(const QString& keysym) { return xdotool({"key", keysym}).has_value(); }

}  // namespace tavi
