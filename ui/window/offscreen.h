#pragma once

#include <QByteArray>
#include <QImage>

#include "ui/core/widget.h"

namespace tavi {

// Draws a tree of `size` logical pixels without a window, its animations at their end. The tree inherits nothing:
// wrap it in its theme.
QImage renderToImage(Widget root, QSizeF size, double pixelRatio = 1);
QByteArray renderToPng(Widget root, QSizeF size, double pixelRatio = 1);

}  // namespace tavi
