#include "app/import/store_read_progress.h"

namespace tavi {
namespace {

constexpr std::chrono::milliseconds kSpacing(250);

}  // namespace

StoreReadProgressReporter::StoreReadProgressReporter(StoreReadProgress start, ProgressSink sink)
    : progress_(std::move(start)), sink_(std::move(sink)) {
  if (progress_.filesTotal > 0) send();
}

void StoreReadProgressReporter::advance(std::int64_t bytes) {
  const std::scoped_lock lock(mutex_);
  if (progress_.filesDone >= progress_.filesTotal) return;
  const bool isLast = ++progress_.filesDone == progress_.filesTotal;
  progress_.bytesDone = isLast ? progress_.bytesTotal : progress_.bytesDone + bytes;
  if (isLast || std::chrono::steady_clock::now() - lastSent_ >= kSpacing) send();
}

void StoreReadProgressReporter::send() {
  lastSent_ = std::chrono::steady_clock::now();
  if (sink_) sink_(progress_);
}

}  // namespace tavi
