#pragma once

#include <QString>

namespace tavi {

// The first line, trimmed and cut to 140 characters and "…"; "(no text)" when it is blank.
QString previewText(const QString& text);

}  // namespace tavi
