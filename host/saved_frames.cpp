#include "host/saved_frames.h"

#include <QGuiApplication>
#include <QScreen>

#include "base/files.h"
#include "base/log.h"
#include "base/paths.h"

namespace tavi::host {
namespace {

constexpr int kLargestCoordinate = 1'000'000;

QString framesPath() { return homeDirectory() + "/window_frames.json"; }

}  // namespace

QRect fittedInto(QRect frame, const QRect& area) {
  frame.setSize(frame.size().boundedTo(area.size()));
  frame.moveTo(clampTo(frame.x(), area.x(), area.x() + area.width() - frame.width()),
               clampTo(frame.y(), area.y(), area.y() + area.height() - frame.height()));
  return frame;
}

std::optional<QRect> restoreFrame(const QString& name) {
  const auto numbers = readJsonFile(framesPath()).valueOr({}).get(name, std::vector<int>());
  const auto isPlausible = [](int number) { return number > -kLargestCoordinate && number < kLargestCoordinate; };
  if (numbers.size() != 4 || !std::ranges::all_of(numbers, isPlausible)) return std::nullopt;
  const QRect frame(numbers[0], numbers[1], numbers[2], numbers[3]);
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen || frame.isEmpty()) return std::nullopt;
  return fittedInto(frame, screen->availableGeometry());
}

void saveFrame(const QString& name, const QRect& frame) {
  JsonObject frames = readJsonFile(framesPath()).valueOr({}).members();
  const Json numbers = std::vector{frame.x(), frame.y(), frame.width(), frame.height()};
  if (frames[name] == numbers) return;
  const auto written = writeFileAtomically(framesPath(), Json(frames.set(name, numbers)).dump());
  if (!written) logLine("[host] frame not saved: {}", written.error().message);
}

}  // namespace tavi::host
