#pragma once

#include <QString>

#include <optional>

namespace tavi {

class UiDriver;

// Where, in the window, the first line of the text that reads `text` sits: its baseline. Null when no such text shows.
std::optional<double> baselineOf(const UiDriver& ui, const QString& text);

}  // namespace tavi
