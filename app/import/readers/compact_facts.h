#pragma once

#include <QString>

#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/date_time.h"

// The small values that a transcript's lines are boiled down to. A year has a million lines, all held at once.
namespace tavi {

// Stands for an id or a prompt's text wherever only equality matters. 64 bits make a clash within a year of lines a
// chance of one in ten million.
using Fingerprint = std::uint64_t;

inline constexpr Fingerprint kNoFingerprint = 0;

inline Fingerprint fingerprintOf(std::optional<std::string_view> text) {
  return text ? std::max<Fingerprint>(std::hash<std::string_view>()(*text), 1) : kNoFingerprint;
}

// An optional instant in eight bytes.
class PackedTime {
 public:
  PackedTime(std::optional<DateTime> at = {}) : microseconds_(at ? at->microsecondsSinceEpoch() : kNone) {}

  std::optional<DateTime> get() const {
    if (microseconds_ == kNone) return std::nullopt;
    return DateTime::fromMicroseconds(microseconds_, true);
  }

 private:
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();

  std::int64_t microseconds_;
};

// The few texts that a file repeats on line after line, each kept once. Id 0 is no text.
using TextId = std::uint32_t;

class TextPool {
 public:
  TextId idOf(std::optional<std::string_view> text);
  // Frees what only `idOf` needs.
  void seal() {
    ids_ = Ids();
    lastText_ = std::string();
    lastId_ = 0;
  }

  const std::optional<QString>& operator[](TextId id) const { return texts_[id]; }
  // Replaces each text by what `convert` makes of it.
  void convertAll(std::optional<QString> (*convert)(const std::optional<QString>&));
  // In order of first appearance, after the one that is no text.
  const std::vector<std::optional<QString>>& all() const { return texts_; }

 private:
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  using Ids = std::unordered_map<std::string, TextId, Hash, std::equal_to<>>;

  std::vector<std::optional<QString>> texts_{std::nullopt};
  Ids ids_;
  // The last text asked for: lines in a row mostly name the same.
  std::string lastText_;
  TextId lastId_ = 0;
};

}  // namespace tavi
