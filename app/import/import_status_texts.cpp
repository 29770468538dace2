#include "app/import/import_status_texts.h"

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr char kSeparator[] = " · ";

QString reconstructedSessions(const ImportedHistory& history) {
  const std::size_t count = history.sessions().size();
  return fmt("{} reconstructed {}", groupThousands(count), forCount(count, "session", "sessions"));
}

QString sessionsSentence(const ImportedHistory& history) {
  if (history.sessions().empty()) {
    return "The import ran and Tavi could read it, but it carried no sessions it could place in time.";
  }
  return reconstructedSessions(history) +
         ". Read from your tools, not from check-ins you wrote, so Tavi treats them as inferred.";
}

// Nothing when all could be read.
std::optional<QString> unreadableText(const ImportedHistory& history) {
  QStringList what;
  if (const auto files = history.unreadableFiles()) what.append(formatCount(files, "file", CountStyle::grouped));
  if (const auto folders = history.unreadableFolders())
    what.append(formatCount(folders, "folder", CountStyle::grouped));
  if (what.isEmpty()) return std::nullopt;
  return what.join(" and ") + " could not be read";
}

QString detailLine(const ImportedHistory& history, int storesStillReading) {
  QStringList parts{formatCount(history.totalPrompts(), "prompt", CountStyle::grouped),
                    formatCount(history.activeDayCount(), "day covered", "days covered", CountStyle::grouped)};
  if (storesStillReading > 0) {
    const auto loaded = std::ssize(history.loadedExtractions());
    parts.append(fmt("so far, from {} of {} tools", loaded, loaded + storesStillReading));
  }
  if (const auto count = history.unplaceableEntries()) parts.append(fmt("{} could not be placed in time", count));
  if (const auto unreadable = unreadableText(history)) parts.append(*unreadable);
  return parts.join(kSeparator);
}

}  // namespace

ImportStatusTexts importStatusTexts(const ImportedHistory& history, int storesStillReading) {
  if (history.isLoaded()) {
    return {"Your history is here", sessionsSentence(history), detailLine(history, storesStillReading)};
  }
  if (history.status() == HistoricalImportStatus::notImported) {
    return {"Nothing imported yet", "No import has run on this Mac yet. Run one and what it finds appears here."};
  }
  return {"An import is here, but this version cannot read it",
          "The file was written by a newer importer, or it is damaged. Tavi is refusing it whole rather than reading "
          "part of it and presenting that as your history. Update Tavi, or run the import again."};
}

QString importedHistoryStatusLine(const ImportedHistory& history) {
  if (history.status() == HistoricalImportStatus::notImported) return "No imported history on this Mac.";
  if (!history.isLoaded()) return "An import is present but this version cannot read it.";
  QStringList parts{reconstructedSessions(history)};
  if (const QString window = history.windowRangeLabel(); !window.isEmpty()) parts.append(window);
  parts.append(formatCount(history.totalPrompts(), "prompt", CountStyle::grouped));
  if (const auto count = history.editDays().size()) {
    parts.append(formatCount(count, "edit-day tally", "edit-day tallies", CountStyle::grouped));
  }
  if (const auto count = history.unplaceableEntries()) parts.append(fmt("{} unplaceable", groupThousands(count)));
  if (const auto unreadable = unreadableText(history)) parts.append(*unreadable);
  return parts.join(kSeparator);
}

QString retentionRiskLine(const StoreInventory& store) {
  return fmt("{}: {}", store.label(), store.retentionRisk.value_or(QString()));
}

QString progressLabel(const StoreReadProgress& progress) {
  return fmt("{} of {} {}", groupThousands(progress.filesDone), groupThousands(progress.filesTotal), progress.label);
}

std::optional<double> progressFraction(const StoreReadProgress& progress) {
  if (progress.bytesTotal <= 0) return std::nullopt;
  return clampTo(double(progress.bytesDone) / double(progress.bytesTotal), 0, 1);
}

}  // namespace tavi
