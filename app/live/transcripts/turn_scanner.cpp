#include "app/live/transcripts/turn_scanner.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tavi {
namespace {

constexpr qint64 kScanWindow = 64 * 1024;
constexpr qint64 kLineWindow = 256 * 1024;

struct MarkerHit {
  qint64 position;
  const TurnMarker* marker;
};

struct RecordLine {
  qint64 start;
  QByteArray text;
};

QByteArray readRange(QFile& file, qint64 from, qint64 to) {
  return file.seek(from) ? file.read(to - from) : QByteArray();
}

// The markers that start in [from, to), newest first.
std::vector<MarkerHit> findMarkers(QFile& file, const TranscriptFormat& format, qint64 from, qint64 to, qint64 end) {
  const QByteArray bytes = readRange(file, from, std::min(end, to + format.markerOverlap()));
  const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  const auto limit = static_cast<std::size_t>(to - from);
  std::vector<MarkerHit> hits;
  // Most markers begin with a quote, of which a record has many: the C library's search skips through a window a few
  // times faster than one that compares the marker at each quote.
  for (const TurnMarker& marker : format.markers) {
    for (std::size_t at = 0;; ++at) {
      const auto* found = static_cast<const char*>(
          ::memmem(text.data() + at, text.size() - at, marker.bytes.data(), marker.bytes.size()));
      if (!found || std::size_t(found - text.data()) >= limit) break;
      at = std::size_t(found - text.data());
      hits.push_back({from + static_cast<qint64>(at), &marker});
    }
  }
  std::ranges::sort(hits, std::greater(), &MarkerHit::position);
  return hits;
}

// Nothing for a record that is still being written, or too long to read.
std::optional<RecordLine> lineAround(QFile& file, qint64 position, qint64 end) {
  const qint64 from = std::max<qint64>(0, position - kLineWindow);
  const QByteArray bytes = readRange(file, from, std::min(end, position + kLineWindow));
  const qsizetype before = bytes.lastIndexOf('\n', position - from);
  const qsizetype after = bytes.indexOf('\n', position - from);
  if (after < 0 || (before < 0 && from > 0)) return std::nullopt;
  return RecordLine{from + before + 1, bytes.mid(before + 1, after - before - 1)};
}

}  // namespace

std::optional<ObservedTurn> scanNewestTurn(QFile& file, const TranscriptFormat& format, qint64 from, qint64 to) {
  qint64 examinedFrom = std::numeric_limits<qint64>::max();
  for (qint64 windowEnd = to; windowEnd > from; windowEnd -= kScanWindow) {
    for (const MarkerHit& hit : findMarkers(file, format, std::max(from, windowEnd - kScanWindow), windowEnd, to)) {
      if (hit.position >= examinedFrom) continue;
      const std::optional<RecordLine> line = lineAround(file, hit.position, to);
      if (line) examinedFrom = line->start;
      if (const auto turn = line ? format.classifyLine(line->text.toStdString()) : hit.marker->turn) return turn;
    }
  }
  return std::nullopt;
}

}  // namespace tavi
