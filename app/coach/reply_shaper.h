#pragma once

#include <QString>

#include <functional>

namespace tavi {

// Regroups one streamed reply into whole sentences, never cutting inside code, and turns spaced em-dash asides into
// ordinary punctuation outside code. One per reply: fed every piece, flushed once at its end.
class ReplyShaper {
 public:
  static constexpr qsizetype kPieceLimit = 320;

  explicit ReplyShaper(std::function<void(const QString&)> onPiece) : onPiece_(std::move(onPiece)) {}

  void add(const QString& piece);
  // Hands on whatever is still pending, unshaped while it ends inside open code.
  void flush();

 private:
  void segment();
  void handOn(qsizetype length, bool shape);

  std::function<void(const QString&)> onPiece_;
  QString pending_;
  bool inOpenCode_ = false;
};

// A spaced em dash becomes a comma before a continuation word, else a full stop; two around an aside become a comma
// pair, or parentheses when the aside holds a comma. Code spans and blocks stay as they are.
QString softenEmDashes(const QString& text);

}  // namespace tavi
