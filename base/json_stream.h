#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tavi {

// Reads one JSON value from text that arrives in pieces, a token at a time, so that a document of any size costs no
// more memory than a piece and the one string or number at hand; what is skipped is never copied. The text is held to
// what a whole parse would accept: UTF-8, valid JSON, no deeper than kMaxDepth, and nothing after the value but white
// space (a byte order mark may lead). A lone surrogate escape reads as U+FFFD.
class JsonStreamReader {
 public:
  static constexpr std::size_t kMaxDepth = 1024;

  // Fills the start of the span, and tells how much it filled: 0 at the end of the text.
  using Source = std::function<Result<std::size_t>(std::span<char>)>;

  enum class Token : std::uint8_t {
    objectStart,
    objectEnd,
    arrayStart,
    arrayEnd,
    key,
    text,
    number,
    boolean,
    null,
    end
  };

  explicit JsonStreamReader(Source source, std::size_t pieceBytes = 64 << 10);

  // The next token: `end` once the value is complete. After an error, every call fails with it.
  Result<Token> next();
  // Passes over the next value, containers and all.
  Result<void> skipValue();
  // Whether the next token closes the object or the list at hand, without reading it.
  Result<bool> isAtClose();

  // Of the last key or text, decoded; good until the next call.
  std::string_view text() const { return text_; }
  // Of the last number; none for one too large for a double or an integer beyond 64 bits.
  std::optional<double> number() const { return number_; }
  bool boolean() const { return boolean_; }

 private:
  enum class Expect : std::uint8_t { value, valueOrClose, key, keyOrClose, colon, separator, done };

  Result<Token> peek();
  Result<Token> read(bool keep);
  Result<void> readString(bool keep);
  Result<void> readNumber(bool keep);
  Result<void> readLiteral(std::string_view word);
  Result<void> escape(bool keep);
  void finishValue();

  // The byte at hand, loading the next piece when this one is used up; -1 at the end of the text.
  int current();
  Result<void> refill();
  Result<void> checkUtf8(std::size_t end);
  Error fail(const char* what);

  Source source_;
  std::string piece_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t checked_ = 0;  // The piece's bytes up to here are known to be UTF-8.
  bool isSourceDone_ = false;
  bool isPastStart_ = false;
  std::optional<Error> error_;

  std::string open_;  // The containers entered, as '{' and '['.
  Expect expect_ = Expect::value;
  std::optional<Token> peeked_;

  std::string text_;
  std::optional<double> number_;
  bool boolean_ = false;
};

}  // namespace tavi
