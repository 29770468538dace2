#pragma once

#include <QFont>

#include "ui/paint/text_style.h"

namespace tavi {

// Qt's fonts have whole pixel sizes, so text is laid out unhinted at this multiple of its size and drawn scaled down.
inline constexpr double kTextOversampling = 4;
inline constexpr double kDefaultTextSize = 14;

// The oversampled font of a style. A bundled family is loaded when it is first asked for.
QFont oversampledFont(const TextStyle& style);

// Whether these are the bytes of one of the bundled faces, as Qt was given them.
bool isBundledFontData(const void* bytes, qsizetype size);

// Reads the system's font configuration and the caches of its fonts, which the font list and the first text wait for.
// Once: a call while another reads them waits for it, where fontconfig would read them a second time beside it, as
// long again. On any thread, and before the application object too.
void loadFontConfiguration();

// Has fontconfig read the bundled faces ahead, as Qt will have it read each when `prepareFonts` adds it
// (ui/assets/face_readings.h). On any thread, and before the application object too.
void readBundledFacesAhead();

// Loads the bundled families, finds the system's monospace one and the fallbacks of those that the first frame draws
// (as the last start's list tells), all of which the first text would otherwise wait for, and works out fontconfig's
// answers for the first frame's fonts where they are kept. On any thread, as while the window is being made.
void prepareFonts();

// Finds the fallbacks of the families that `prepareFonts` left for later, which a family's first text would otherwise
// look up. On any thread, once the first frame is shown.
void prepareLaterFonts();

// Keeps fontconfig's answers for the fonts that the first frame asks for (ui/assets/font_matches.h), which
// `prepareFonts` works out from the list in `questions` that the last start left. Main thread, before `prepareFonts`.
void startFontMatches(const QString& questions);

// Leaves this start's questions in the list for the next one, and forgets the answers and the faces read ahead. Main
// thread, once the first frame is shown.
void endFontMatches();

}  // namespace tavi
