#include "app/live/socket/line_splitter.h"

#include <algorithm>

namespace tavi {

void SocketLineSplitter::feed(std::string_view bytes, const OnLine& onLine) {
  while (!bytes.empty()) {
    const auto end = std::ranges::find_if(bytes, [](char byte) { return byte == '\n' || byte == '\r'; });
    keep({bytes.begin(), end});
    if (end == bytes.end()) return;
    finish(onLine);
    bytes = {end + 1, bytes.end()};
  }
}

void SocketLineSplitter::finish(const OnLine& onLine) {
  if (!overlong_ && !pending_.empty()) onLine(pending_);
  pending_.clear();
  overlong_ = false;
}

void SocketLineSplitter::keep(std::string_view bytes) {
  overlong_ = overlong_ || pending_.size() + bytes.size() > kMaxLineBytes;
  if (!overlong_) pending_.append(bytes);
}

}  // namespace tavi
