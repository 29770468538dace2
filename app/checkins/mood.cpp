#include "app/checkins/mood.h"

#include "base/mood_color.h"
#include "base/numbers.h"

namespace tavi {
namespace {

struct MoodBand {
  double low;
  double high;
  QStringView label;  // Given out without a copy: every point of a read of the check-ins carries one.
};

constexpr MoodBand kMoodBands[] = {
    {20, 40, u"Under pressure"}, {40, 95, u"Drained"},     {95, 140, u"Frustrated"},
    {140, 200, u"Resistant"},    {200, 280, u"Flat"},      {280, 360, u"Steady"},
    {360, 450, u"Clear"},        {450, 540, u"Activated"}, {540, 700, u"Looked like flow"},
};

int nearestCell(double fraction) { return roundToInt(clampTo(fraction, 0, 1) * kMoodGridLast); }

}  // namespace

double kScoreOf(MoodPoint point) {
  const double x = point.across();
  const double y = point.up();
  if (x > 0.5) return y > 0.5 ? 400 + 300 * (x - 0.5) + 300 * (y - 0.5) : 200 + 200 * (x - 0.5) + 200 * y;
  return y > 0.5 ? 100 + 100 * x + 100 * (y - 0.5) : 20 + 80 * x + 80 * y;
}

QString bandLabelFor(double kScore, const QString& fallback) {
  for (const MoodBand& band : kMoodBands) {
    if (band.low <= kScore && kScore <= band.high) return QString::fromRawData(band.label.data(), band.label.size());
  }
  return fallback;
}

QString moodLabelOf(MoodPoint point) { return bandLabelFor(kScoreOf(point), "Steady"); }

QString moodColorHex(MoodPoint point) {
  return '#' + QString::number(moodGridColor(point.x, point.y), 16).right(6).toUpper();
}

MoodPoint checkInGridPoint(const CheckIn& checkIn) {
  if (const auto point = checkIn.moodPoint()) return *point;
  const int column = nearestCell((checkIn.rating - 1.0) / 4);
  return {column, kMoodGridLast - column};
}

int ratingForMoodPoint(MoodPoint point) {
  constexpr double kLast = kMoodGridLast;
  const double clear = clampTo(point.x / kLast, 0, 1);
  const double energised = clampTo((kLast - point.y) / kLast, 0, 1);
  return roundToInt(1 + 4 * (0.7 * clear + 0.3 * energised));
}

MoodPoint moodPointAt(double fractionAcross, double fractionDown) {
  return {nearestCell(fractionAcross), nearestCell(fractionDown)};
}

}  // namespace tavi
