#include "tests/program/testing/scratch_desktop.h"

#include <QDateTime>

#include "base/process.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

// These zones are named by the hours that they lag behind UTC.
QString zoneAtNoon() { return QString::asprintf("Etc/GMT%+d", QDateTime::currentDateTimeUtc().time().hour() - 12); }

// What it printed; nothing when it failed.
std::optional<QString> xdotool(const QStringList& arguments) {
  const Result<ProcessOutput> output = waitFor(runProcess({.program = "xdotool", .arguments = arguments}));
  if (!output || output->exitCode != 0) return std::nullopt;
  return QString::fromUtf8(output->out).trimmed();
}

}  // namespace

ScratchDesktop::ScratchDesktop() : ownZone_(zoneAtNoon()), programsZone_("TZ", localTimeZoneName()) {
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

bool clickAt(QPoint onScreen) {
  return xdotool({"mousemove", QString::number(onScreen.x()), QString::number(onScreen.y()), "click", "1"}).has_value();
}

bool typeText(const QString& text) { return xdotool({"type", "--", text}).has_value(); }

bool pressKey(const QString& keysym) { return xdotool({"key", keysym}).has_value(); }

}  // namespace tavi
