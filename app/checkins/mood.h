#pragma once

#include <QString>

#include "app/model/check_in.h"

// What a place on the mood map means: its score, the band that names the score, and the ways between cells and ratings.
namespace tavi {

// From 20 at the lower left to 681.25 at the upper right; each quadrant has a range of its own.
double kScoreOf(MoodPoint point);

// "Drained", "Steady", "Looked like flow"…, or `fallback` for a score in no band. A shared bound is the lower band's.
QString bandLabelFor(double kScore, const QString& fallback);

// The band of a cell, as captions and marks show it.
QString moodLabelOf(MoodPoint point);

// The cell's colour as "#RRGGBB".
QString moodColorHex(MoodPoint point);

// Where a check-in is drawn: its own point, or else its rating on the diagonal from the lower left to the upper right.
MoodPoint checkInGridPoint(const CheckIn& checkIn);

// The rating 1..5 that stands in for an answer when only a point was given.
int ratingForMoodPoint(MoodPoint point);

// The cell under a position given as fractions of the map's width and height; outside it, the nearest edge cell.
MoodPoint moodPointAt(double fractionAcross, double fractionDown);

}  // namespace tavi
