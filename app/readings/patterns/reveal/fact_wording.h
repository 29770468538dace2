#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "app/model/import_beat.h"

// The reveal's ways of putting a figure into words.
namespace tavi {

// Minutes as a round number of hours: to the nearest 5 from twenty on, and to the nearest 10 from a hundred.
QString hoursPhrase(std::int64_t minutes);

// "One session in every four", "About two sessions in every five", "More than half the sessions".
QString fractionPhrase(double share);

// "Most", "About half", down to "A fifth"; nothing for less.
std::optional<QString> shareWord(double share);

// "45 minutes", "one hour", "over two hours".
QString stretchPhrase(int minutes);

// "12 Nov 2024 – 14 Feb 2025 · 95 days of the record"
QString recordSpanCaption(DayRun record);
// "from Claude Code and Codex"
QString recordSourcesCaption(const QStringList& storeLabels);
std::optional<QString> unreadableStoresCaption(const QStringList& storeLabels);

}  // namespace tavi
