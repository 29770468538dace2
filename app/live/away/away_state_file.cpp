#include "app/live/away/away_state_file.h"

#include <QFile>

#include <cstdio>

#include "base/files.h"
#include "base/first_frame.h"

namespace tavi {
namespace {

constexpr char kRelativePath[] = "/.korvia/away_state.json";
constexpr char kContainerHome[] = "/Library/Containers/com.apple.ScreenSaver.Engine.legacyScreenSaver/Data";
constexpr Duration kRefreshPeriod = 2500ms;
constexpr Duration kUnchangedRewrite = 5s;

// Whole or not at all, but never synced: the file is worthless after a crash, and is written several times a second.
void replaceUnsynced(const QString& path, const QByteArray& bytes) {
  const QString temporary = path + ".tmp";
  if (removeFile(temporary) && appendToFile(temporary, bytes))
    std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
}

}  // namespace

AwayStateFile::AwayStateFile(const QString& home, Sources sources, Clock& clock)
    : path_(home + kRelativePath),
      containerPath_(home + kContainerHome + kRelativePath),
      sources_(std::move(sources)),
      clock_(clock) {}

AwayStateFile::~AwayStateFile() {
  if (!following_) return;
  for (const QString& path : {path_, containerPath_}) static_cast<void>(removeFile(path));
}

void AwayStateFile::start() {
  following_ = sources_.live.listen([this] { write(); });
  refresh_.every(kRefreshPeriod, [this] { write(); });
  // The file is made and renamed on the disk, which the window's first frame need not wait for.
  firstWrite_ = afterFirstFrame([this] { write(); });
}

void AwayStateFile::write() {
  if (!following_) return;
  const DateTime now = clock_.now();
  JsonObject state = currentState(now);
  if (state == lastState_ && std::chrono::abs(now - lastWriteAt_) < kUnchangedRewrite) return;
  lastState_ = state;
  lastWriteAt_ = now;

  const QByteArray bytes = Json(state.append("updatedAt", now.toUtc())).dump();
  if (createFolder(parentFolder(path_))) replaceUnsynced(path_, bytes);
  if (folderExists(parentFolder(containerPath_))) replaceUnsynced(containerPath_, bytes);
}

JsonObject AwayStateFile::currentState(DateTime now) {
  LiveDemand reading = sources_.live.demand();
  if (!std::isfinite(reading.y) || !std::isfinite(reading.x)) reading = {};
  if (reading.impulse && std::exchange(lastImpulse_, reading.impulse) != reading.impulse) lastImpulseAt_ = now;
  const int severity = sources_.severity();
  return {{"schema", 1},
          {"y", roundTo(reading.y, 3)},
          {"x", roundTo(reading.x, 3)},
          {"severity", onlyIf(severity >= 0, severity)},
          {"style", onlyIf(sources_.style() == SaverStyle::still, kSaverStyles.id(SaverStyle::still))},
          {"awaiting", onlyIf(reading.awaiting > 0, reading.awaiting)},
          {"impulse", omitIfNull(kLiveImpulses.id(reading.impulse))},
          {"impulseAt", onlyIf(reading.impulse.has_value(), lastImpulseAt_.toUtc())}};
}

}  // namespace tavi
