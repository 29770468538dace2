#pragma once

#include <QByteArray>

namespace tavi {

// Icons, named by what they mean. To add one, add a line to icons.def.
enum class Icon {
#define TAVI_ICON(name, file) name,
#include "ui/assets/icons.def"
#undef TAVI_ICON
};

// The icon's SVG document, which is part of the program.
QByteArray iconSource(Icon icon);

}  // namespace tavi
