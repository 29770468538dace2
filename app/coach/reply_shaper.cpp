#include "app/coach/reply_shaper.h"

#include <QRegularExpression>

#include <array>

#include "base/text.h"

namespace tavi {
namespace {

const QRegularExpression kCodeSpan(R"(```[\s\S]*?```|`[^`\n]*`)");
const QRegularExpression kSentenceEnd(R"([.!?]["”'’)\]]*(?:\s|\z))");
const QRegularExpression kDash(R"(\s+—\s+)");
const QRegularExpression kLeadingDash(R"(^\s*—\s*)");
const QRegularExpression kFirstWord(R"(^[\w'’]+)");

constexpr std::array kContinuationWords{"and",      "but",     "or",    "nor",     "so",     "yet",   "then",
                                        "not",      "never",   "no",    "nothing", "rather", "just",  "only",
                                        "without",  "plus",    "which", "while",   "unless", "until", "though",
                                        "although", "because", "since", "whereas"};

struct Span {
  qsizetype start;
  qsizetype end;
};

std::vector<Span> codeSpansOf(const QString& text) {
  std::vector<Span> spans;
  for (auto matches = kCodeSpan.globalMatch(text); matches.hasNext();) {
    const auto match = matches.next();
    spans.push_back({match.capturedStart(), match.capturedEnd()});
  }
  return spans;
}

bool isContinuation(const QString& word) {
  return std::ranges::any_of(kContinuationWords, [&](const char* continuation) { return word == continuation; });
}

QString upperFirst(const QString& text) {
  if (text.isEmpty()) return text;
  const QChar first = text[0];
  if (first.isUpper() || first.toUpper() == first.toLower()) return text;
  if (text.size() > 1 && text[1].isUpper()) return text;
  return first.toUpper() + text.mid(1);
}

QString leadingSpaceOf(QStringView line) {
  qsizetype end = 0;
  while (end < line.size() && line[end].isSpace()) ++end;
  return line.first(end).toString();
}

QString trailingSpaceOf(QStringView line) {
  qsizetype start = line.size();
  while (start > 0 && line[start - 1].isSpace()) --start;
  return line.sliced(start).toString();
}

// One application of the line rule.
QString rewriteLineOnce(const QString& line) {
  if (const auto lead = kLeadingDash.match(line); lead.hasMatch())
    return lead.captured() + rewriteLineOnce(line.mid(lead.capturedEnd()));
  std::vector<QRegularExpressionMatch> dashes;
  for (auto matches = kDash.globalMatch(line); matches.hasNext() && dashes.size() < 2;)
    dashes.push_back(matches.next());
  if (dashes.empty()) return line;
  if (dashes.size() == 2) {
    const QString before = line.left(dashes[0].capturedStart());
    const QString inner = line.mid(dashes[0].capturedEnd(), dashes[1].capturedStart() - dashes[0].capturedEnd());
    const QString after = line.mid(dashes[1].capturedEnd());
    if (!kSentenceEnd.match(inner).hasMatch()) {
      const QString paired =
          inner.contains(',') ? before + " (" + inner + ") " + after : before + ", " + inner + ", " + after;
      // The line's own ends stay: a streamed piece ends in the space before the next sentence.
      return leadingSpaceOf(line) + trim(collapseWhitespace(paired)) + trailingSpaceOf(line);
    }
  }
  const QString before = line.left(dashes[0].capturedStart());
  const QString after = line.mid(dashes[0].capturedEnd());
  const auto word = kFirstWord.match(after);
  if (word.hasMatch() && isContinuation(word.captured().toLower())) return before + ", " + after;
  return before + ". " + upperFirst(after);
}

QString rewriteLine(QString line) {
  for (;;) {
    QString next = rewriteLineOnce(line);
    if (next == line) return line;
    line = std::move(next);
  }
}

QString rewriteStretch(const QString& stretch) {
  if (!stretch.contains(u'—')) return stretch;
  QStringList lines = stretch.split('\n');
  for (QString& line : lines) line = rewriteLine(line);
  return lines.join('\n');
}

}  // namespace

QString softenEmDashes(const QString& text) {
  if (!text.contains(u'—')) return text;
  QString result;
  qsizetype from = 0;
  for (const Span& code : codeSpansOf(text)) {
    result += rewriteStretch(text.mid(from, code.start - from));
    result += QStringView(text).sliced(code.start, code.end - code.start);
    from = code.end;
  }
  return result + rewriteStretch(text.mid(from));
}

void ReplyShaper::add(const QString& piece) {
  pending_ += piece;
  segment();
}

void ReplyShaper::flush() {
  const QString rest = std::exchange(pending_, {});
  if (!rest.isEmpty()) onPiece_(inOpenCode_ ? rest : softenEmDashes(rest));
}

void ReplyShaper::segment() {
  for (;;) {
    const std::vector<Span> code = codeSpansOf(pending_);
    const qsizetype codeEnd = code.empty() ? 0 : code.back().end;
    inOpenCode_ = QStringView(pending_).sliced(codeEnd).contains(u'`');
    if (inOpenCode_) {
      if (pending_.size() <= kPieceLimit || codeEnd == 0) return;
      handOn(codeEnd, false);
      continue;
    }
    const auto insideCode = [&](qsizetype at) {
      return std::ranges::any_of(code, [&](const Span& span) { return span.start <= at && at < span.end; });
    };
    std::optional<qsizetype> sentenceEnd;
    for (auto matches = kSentenceEnd.globalMatch(pending_); matches.hasNext();) {
      const auto match = matches.next();
      if (!insideCode(match.capturedStart())) {
        sentenceEnd = match.capturedEnd();
        break;
      }
    }
    if (sentenceEnd) {
      handOn(*sentenceEnd, true);
      continue;
    }
    if (const qsizetype space = pending_.lastIndexOf(' '); pending_.size() > kPieceLimit && space >= 1) {
      handOn(space + 1, true);
      continue;
    }
    return;
  }
}

void ReplyShaper::handOn(qsizetype length, bool shape) {
  const QString prefix = pending_.left(length);
  pending_.remove(0, length);
  if (!prefix.isEmpty()) onPiece_(shape ? softenEmDashes(prefix) : prefix);
}

}  // namespace tavi
