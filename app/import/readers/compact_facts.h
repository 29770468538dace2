#pragma once

#include <QString>

#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "app/import/readers/same_bytes.h"
#include "base/date_time.h"

// The small values that a transcript's lines are boiled down to. A year has a million lines, all held at once.
namespace tavi {

// Stands for an id or a prompt's text wherever only equality matters. 64 bits make a clash within a year of lines a
// chance of one in ten million.
using Fingerprint = std::uint64_t;

inline constexpr Fingerprint kNoFingerprint = 0;

// Sixteen bytes at a time, each half multiplied in full by the other and the product's halves folded together; the
// low bits are as mixed as the high ones, so a table may take them as they are.
inline std::uint64_t hashOfBytes(std::string_view bytes) {
  constexpr std::uint64_t kOdd[] = {0xa0761d6478bd642f, 0xe7037ed1a0b428db, 0x8ebc6af09c88c6e3};
  const auto fold = [](std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return std::uint64_t(product) ^ std::uint64_t(product >> 64);
  };
  const auto load = []<class Word>(const char* at, Word) {
    Word word;
    std::memcpy(&word, at, sizeof(word));
    return std::uint64_t(word);
  };
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  std::uint64_t hash = fold(left ^ kOdd[0], kOdd[1]);
  for (; left > 16; at += 16, left -= 16)
    hash = fold(load(at, std::uint64_t()) ^ kOdd[1], load(at + 8, std::uint64_t()) ^ hash);
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (left >= 8) {
    a = load(at, std::uint64_t());
    b = load(at + left - 8, std::uint64_t());
  } else if (left >= 4) {
    a = load(at, std::uint32_t());
    b = load(at + left - 4, std::uint32_t());
  } else if (left > 0) {
    const auto byte = [&](std::size_t place) { return std::uint64_t(static_cast<unsigned char>(at[place])); };
    a = byte(0) << 16 | byte(left / 2) << 8 | byte(left - 1);
  }
  return fold(kOdd[2] ^ bytes.size(), fold(a ^ kOdd[1], b ^ hash));
}

inline Fingerprint fingerprintOf(std::optional<std::string_view> text) {
  return text ? std::max<Fingerprint>(hashOfBytes(*text), 1) : kNoFingerprint;
}

// The blocks of the stretches that one thread reads, one after another in pages of their own, cut in runs from one
// stretch of address room after another. The pages of a run of blocks go back to the system once all of them are freed,
// which the fold does as it goes, so that what it makes meanwhile needs no room beyond the scan's: the memory's peak is
// the scan's, not the scan's and the fold's.
class BlockPages {
 public:
  struct Run;
  struct Region;

  BlockPages() = default;
  BlockPages(const BlockPages&) = delete;
  BlockPages& operator=(const BlockPages&) = delete;
  ~BlockPages();

  // Room for so many words, and the run that holds it.
  std::pair<std::uint64_t*, Run*> take(std::size_t words);

 private:
  Run* current_ = nullptr;
  Region* region_ = nullptr;
};

// Gives a block back to its run, or to the heap when it has none.
struct PackedBlockDeleter {
  BlockPages::Run* run = nullptr;

  void operator()(std::uint64_t* block) const;
};
using PackedBlock = std::unique_ptr<std::uint64_t[], PackedBlockDeleter>;

// Copies lists of plain values into one block, each after the one before at its size, and points a span at each copy.
// Each argument after the first is a span and its list, tied: `packLists(pages, std::tie(span, list), ...)`. The block
// lies in `pages` when there are any, else on the heap, and is freed in one go.
template <class... Tied>
PackedBlock packLists(BlockPages* pages, Tied... lists) {
  const auto wordsOf = [](const auto& list) {
    return (list.size() * sizeof(list[0]) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
  };
  const std::size_t words = (wordsOf(std::get<1>(lists)) + ... + 0);
  PackedBlock block;
  if (words > 0 && pages) {
    const auto [room, run] = pages->take(words);
    block = PackedBlock(room, {run});
  } else if (words > 0) {
    block.reset(new std::uint64_t[words]);
  }
  std::size_t at = 0;
  const auto copy = [&](auto& span, const auto& list) {
    using Value = std::remove_cvref_t<decltype(list[0])>;
    static_assert(std::is_trivially_copyable_v<Value> && alignof(Value) <= alignof(std::uint64_t));
    auto* const into = reinterpret_cast<Value*>(block.get() + at);
    if (!list.empty()) std::memcpy(static_cast<void*>(into), list.data(), list.size() * sizeof(Value));
    span = {into, list.size()};
    at += wordsOf(list);
  };
  (copy(std::get<0>(lists), std::get<1>(lists)), ...);
  return block;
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
  TextId idOf(std::optional<std::string_view> text) {
    return text && lastId_ != 0 && isText(lastId_, *text) ? lastId_ : find(text);
  }
  // Frees what only `idOf` needs.
  void seal() {
    bytes_ = std::string();
    ends_ = std::vector<std::size_t>();
    ids_.reset();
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

  // A file names only a few texts, which are looked through one by one; beyond this many they are also kept in a table.
  static constexpr std::size_t kMostLookedThrough = 16;

  TextId find(std::optional<std::string_view> text);
  bool isText(TextId id, std::string_view text) const {
    const std::size_t start = id > 1 ? ends_[id - 2] : 0;
    return ends_[id - 1] - start == text.size() && sameBytes(bytes_.data() + start, text.data(), text.size());
  }
  std::string_view bytesOf(TextId id) const {
    const std::size_t start = id > 1 ? ends_[id - 2] : 0;
    return std::string_view(bytes_).substr(start, ends_[id - 1] - start);
  }

  std::vector<std::optional<QString>> texts_{std::nullopt};
  // The bytes of each text as given, one after another, and where each ends.
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::unique_ptr<Ids> ids_;
  // The last text asked for: lines in a row mostly name the same.
  TextId lastId_ = 0;
};

}  // namespace tavi
