#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/import/imported_history.h"
#include "app/metrics/week/week_figure_reading.h"

// Holding and dispatch over the whole history, and the tests of whether its prompt counts can be compared.
namespace tavi {

struct HistoryFigure {
  std::vector<std::pair<QString, int>> byStore;  // Store id and sessions, most first.
  std::optional<DispatchReading> reading;
  QString label;
  QString text;
};

struct HistoryFigurePanel {
  std::vector<HistoryFigure> figures;  // Holding, then Dispatch; either may be missing.
  QString footnote;
};

// Nothing when there is no figure, unless the week before `day` has a word to stand in the panel.
std::optional<HistoryFigurePanel> buildHistoryFigurePanel(const ImportedHistory& history, Date day);

// False when a store that counts each typed prompt once placed none of them on a day.
bool hasTypedOnceSessions(const ImportedHistory& history);

// True when there are prompt counts, and all of them count each typed prompt once.
bool countsTypedOnceOnly(const ImportedHistory& history);

}  // namespace tavi
