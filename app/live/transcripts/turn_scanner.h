#pragma once

#include <QFile>

#include <optional>

#include "app/live/transcripts/transcript_format.h"

namespace tavi {

// The newest turn that the bytes [from, to) of an open transcript show. Searches raw bytes backwards and parses only
// the lines that hold a marker.
std::optional<ObservedTurn> scanNewestTurn(QFile& file, const TranscriptFormat& format, qint64 from, qint64 to);

}  // namespace tavi
