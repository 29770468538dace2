#include "ui/text/paragraph.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "ui/assets/fonts.h"
#include "ui/text/glyphs_ahead.h"

namespace tavi {
namespace {

constexpr double kScale = kTextOversampling;
// Wider than any line, and within the range of Qt's fixed-point lengths.
constexpr double kNoWrapWidth = 1e7;
constexpr double kFitTolerance = 0.05;
constexpr QChar kEllipsis = u'…';

// The runs as Qt takes them: one string, and a font for each stretch.
struct Source {
  struct Run {
    int start = 0;
    int end = 0;
    QFont font;
    // The room it needs above and below the baseline.
    double ascent = 0;
    double descent = 0;
    std::optional<QSizeF> placeholder;
  };

  QString text;
  std::vector<Run> runs;
};

Source::Run measureRun(const TextRun& run) {
  Source::Run measured{.font = oversampledFont(run.style), .placeholder = run.placeholder};
  const QFontMetricsF metrics(measured.font);
  const double natural = (metrics.ascent() + metrics.descent()) / kScale;
  double height = run.style.height ? *run.style.height * run.style.size.value_or(kDefaultTextSize) : natural;
  if (run.placeholder) {
    height = run.placeholder->height();
    measured.font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const double advance = QFontMetricsF(measured.font).horizontalAdvance(QChar(QChar::Nbsp));
    measured.font.setLetterSpacing(QFont::AbsoluteSpacing, run.placeholder->width() * kScale - advance);
  }
  measured.ascent = metrics.ascent() / kScale + (height - natural) / 2;
  measured.descent = height - measured.ascent;
  return measured;
}

Source sourceOf(const std::vector<TextRun>& runs) {
  Source source;
  for (const TextRun& run : runs) {
    Source::Run& added = source.runs.emplace_back(measureRun(run));
    added.start = static_cast<int>(source.text.size());
    source.text +=
        run.placeholder ? QString(QChar::Nbsp) : QString(run.text).remove(u'\r').replace(u'\n', QChar::LineSeparator);
    added.end = static_cast<int>(source.text.size());
  }
  return source;
}

// Breaks at most `maxLines` lines. With `lastUnbroken` the last of them runs on to the end of its sentence.
void breakLines(QTextLayout& layout, const Source& source, double maxWidth, int maxLines, bool lastUnbroken) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(true);
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  if (maxWidth == kUnbounded) option.setFlags(QTextOption::IncludeTrailingSpaces);
  QList<QTextLayout::FormatRange> formats;
  for (size_t i = 1; i < source.runs.size(); ++i) {
    const Source::Run& run = source.runs[i];
    QTextLayout::FormatRange& range = formats.emplace_back(run.start, run.end - run.start);
    range.format.setFont(run.font);
    range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    range.format.setFontLetterSpacing(run.font.letterSpacingType() == QFont::AbsoluteSpacing ? run.font.letterSpacing()
                                                                                             : 0);
  }
  layout.setText(source.text);
  layout.setFont(source.runs.front().font);
  layout.setTextOption(option);
  layout.setFormats(formats);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  for (int count = 1; maxLines == 0 || count <= maxLines; ++count) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(lastUnbroken && count == maxLines ? kNoWrapWidth : std::min(maxWidth * kScale, kNoWrapWidth));
  }
  layout.endLayout();
}

bool isCutShort(const QTextLayout& layout, double maxWidth) {
  const QTextLine last = layout.lineAt(layout.lineCount() - 1);
  return last.textStart() + last.textLength() < layout.text().size() ||
         last.naturalTextWidth() / kScale > maxWidth + kFitTolerance;
}

// Ends the text with an ellipsis where its last line runs out of width.
void ellipsize(Source& source, const QTextLine& last, double maxWidth) {
  const auto runAt = [&source](int position) {
    return std::ranges::find_if(source.runs.begin(), source.runs.end() - 1,
                                [position](const Source::Run& run) { return position <= run.end; });
  };
  int cut = last.textStart() + last.textLength();
  const auto overruns = [&] {
    return (last.cursorToX(cut) + QFontMetricsF(runAt(cut)->font).horizontalAdvance(kEllipsis)) / kScale > maxWidth;
  };
  if (overruns()) cut = last.xToCursor(maxWidth * kScale, QTextLine::CursorOnCharacter);
  while (cut > last.textStart() &&
         (source.text[cut - 1].isSpace() || source.text[cut - 1].isHighSurrogate() || overruns())) {
    --cut;
  }
  source.text = source.text.left(cut) + kEllipsis;
  source.runs.erase(runAt(cut) + 1, source.runs.end());
  source.runs.back().end = cut + 1;
  source.runs.back().placeholder.reset();
}

void appendLine(Paragraph& paragraph, const Source& source, QTextLine line) {
  const int start = line.textStart();
  const int end = start + line.textLength();
  const auto isOnLine = [&](const Source::Run& run) {
    return start == end ? run.start <= start && start <= run.end : run.start < end && run.end > start;
  };
  double ascent = 0;
  double descent = 0;
  for (const Source::Run& run : source.runs) {
    if (!isOnLine(run)) continue;
    ascent = std::max(ascent, run.ascent);
    descent = std::max(descent, run.descent);
  }
  const double top = paragraph.size.height();
  const double height = std::round(ascent + descent);
  const double baseline = top + std::round(ascent);
  const double width = line.naturalTextWidth() / kScale;
  line.setPosition({0, baseline * kScale - line.ascent()});

  for (size_t i = 0; i < source.runs.size(); ++i) {
    const Source::Run& run = source.runs[i];
    const int from = std::max(start, run.start);
    const int to = std::min(end, run.end);
    if (from >= to) continue;
    const auto [left, right] = std::minmax({line.cursorToX(from) / kScale, line.cursorToX(to) / kScale});
    Paragraph::Piece piece{static_cast<int>(i), line.lineNumber()};
    if (run.placeholder) {
      piece.box = {QPointF(left, std::round(baseline - run.ascent)), *run.placeholder};
    } else {
      piece.box = rectFromEdges(left, top, std::min(right, width), top + height);
      piece.glyphs = line.glyphRuns(from, to - from);
    }
    paragraph.pieces.push_back(std::move(piece));
  }
  paragraph.lines.push_back({width, baseline});
  paragraph.size = {std::max(paragraph.size.width(), width), top + height};
}

Paragraph shape(const std::vector<TextRun>& runs, double maxWidth, int maxLines) {
  Paragraph paragraph;
  Source source = sourceOf(runs);
  QTextLayout layout;
  breakLines(layout, source, maxWidth, maxLines, true);
  paragraph.truncated = maxLines > 0 && isCutShort(layout, maxWidth);
  if (paragraph.truncated) {
    ellipsize(source, layout.lineAt(layout.lineCount() - 1), maxWidth);
    breakLines(layout, source, maxWidth, maxLines, true);
  }
  for (int i = 0; i < layout.lineCount(); ++i) appendLine(paragraph, source, layout.lineAt(i));
  return paragraph;
}

// Everything that decides the shape, as one string of bytes.
QByteArray cacheKey(const std::vector<TextRun>& runs, double maxWidth, int maxLines) {
  QByteArray key;
  const auto append = [&key](std::initializer_list<double> numbers) {
    key.append(reinterpret_cast<const char*>(numbers.begin()), static_cast<qsizetype>(numbers.size() * sizeof(double)));
  };
  append({maxWidth, static_cast<double>(maxLines)});
  for (const auto& [text, style, placeholder] : runs) {
    const QSizeF room = placeholder.value_or(QSizeF());
    append({static_cast<double>(style.family.value_or(FontFamily::sans)), style.size.value_or(0),
            static_cast<double>(style.weight.value_or(0)), style.letterSpacing.value_or(0), style.height.value_or(0),
            static_cast<double>(style.italic.value_or(false)), room.width(), room.height(),
            static_cast<double>(text.size())});
    key.append(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
  }
  return key;
}

using Cache = QCache<QByteArray, std::shared_ptr<const Paragraph>>;

Cache& cache() {
  constexpr qsizetype kKeyBytes = 512 * 1024;
  static Cache paragraphs = [] {
    // Glyph runs hold fonts, which must not outlive the application.
    qAddPostRoutine([] { cache().clear(); });
    return Cache(kKeyBytes);
  }();
  return paragraphs;
}

std::shared_ptr<const Paragraph> cached(const std::vector<TextRun>& runs, double maxWidth, int maxLines) {
  const QByteArray key = cacheKey(runs, maxWidth, maxLines);
  if (const auto* found = cache().object(key)) return *found;
  auto paragraph = std::make_shared<const Paragraph>(shape(runs, maxWidth, maxLines));
  QList<QGlyphRun> glyphs;
  for (const Paragraph::Piece& piece : paragraph->pieces) glyphs += piece.glyphs;
  glyphs_ahead::rasterise(glyphs);
  cache().insert(key, new std::shared_ptr(paragraph), key.size());
  return paragraph;
}

}  // namespace

std::shared_ptr<const Paragraph> shapeParagraph(const std::vector<TextRun>& runs, double maxWidth, int maxLines) {
  if (runs.empty()) return cached({TextRun()}, kUnbounded, 0);
  // Most text fits on its lines as it is, and is then shaped once for all widths.
  auto unwrapped = cached(runs, kUnbounded, maxLines);
  if (unwrapped->size.width() <= maxWidth + kFitTolerance) return unwrapped;
  return cached(runs, std::max(maxWidth, 1.0), maxLines);
}

}  // namespace tavi
