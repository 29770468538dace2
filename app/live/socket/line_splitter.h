#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tavi {

// Cuts a byte stream into lines ended by LF, CR LF or CR. Empty lines are skipped, and so is a line longer than
// `kMaxLineBytes`, which is never held in memory.
class SocketLineSplitter {
 public:
  using OnLine = std::function<void(std::string_view)>;

  static constexpr std::size_t kMaxLineBytes = 256 * 1024;

  void feed(std::string_view bytes, const OnLine& onLine);

  // The stream has ended: what is left counts as its last line.
  void finish(const OnLine& onLine);

 private:
  void keep(std::string_view bytes);

  std::string pending_;
  bool overlong_ = false;
};

}  // namespace tavi
