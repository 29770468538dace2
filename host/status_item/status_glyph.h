#pragma once

#include <QImage>

namespace tavi::host {

// The tray's glyph, `pixels` wide: two interlocking loops and, when `marked`, a dot that asks for a look. A tray tints
// nothing and does not tell its colour, so the glyph is light with a dark outline.
QImage statusGlyph(bool marked, int pixels);

}  // namespace tavi::host
