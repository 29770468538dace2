#pragma once

#include <QGlyphRun>
#include <QList>

class QPainter;

// A window's first frame has a few hundred glyphs rasterised, each at the quarter pixels where it falls: a third of its
// paint. While glyphs are made ahead, those of each paragraph shaped in a bundled face are rasterised on threads of
// their own, by FreeType called as Qt's engine calls it, at each of those positions; the engine of a run that is about
// to be drawn is then given the ones it has not made yet. So Qt draws what it would have rasterised itself. Only an
// engine that draws the face's outlines as they are (no hinting, nothing synthesised) at the scale that the glyphs were
// made for takes them. UI thread only.
namespace tavi {

// From now until `endGlyphsAhead`, for text drawn at `pixelRatio` with no other scale.
void startGlyphsAhead(double pixelRatio);
// Stops the threads and forgets what was not handed over.
void endGlyphsAhead();

namespace glyphs_ahead {

// Has the glyphs of `runs`, as of a paragraph, that were not asked for yet rasterised.
void rasterise(const QList<QGlyphRun>& runs);
// Gives the engine of `run` what was rasterised of the glyphs that `painter` is about to draw, where it draws them.
void handOver(const QPainter& painter, const QGlyphRun& run);
// Returns once all that was asked for is rasterised.
void wait();
// How many glyphs have been handed over since the program started.
int handedOver();

}  // namespace glyphs_ahead
}  // namespace tavi
