#pragma once

#include "ui/decoration/custom_paint.h"
#include "ui/paint/color.h"
#include "ui/paint/text_style.h"

// Small fixed drawings.
namespace tavi {

// Whether a category of data leaves this device: all of it, some of it, or none yet.
enum class BoundaryDotState { sending, some, wouldSend };
Painter boundaryDotPainter(BoundaryDotState state, Color fill, Color ring);

// The dashes before a comparison's label, for a box of 14 by 2.
Painter sustainBaselinePainter(Color color);

Painter shareGlyphPainter(Color color);

// The loop with its stops that illustrates how notices come round.
struct OnboardingLoopIllustration {
  Widget build(Context& context) const;
};

// Writes a label over a chart, on a chip of the chart's background that keeps it legible.
void drawLabelChip(Canvas& canvas, const QString& text, QPointF topLeft, const TextStyle& style, Color background);

}  // namespace tavi
