#include "app/checkins/timewarp.h"

#include "app/model/testing/check_in_builder.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

const DateTime kStart = "2025-03-03T09:00Z"_at;
const DateTime kNow = kStart + elapsedDays(20);

TimewarpRead readOf(const std::vector<CheckIn>& checkIns, const std::vector<TimewarpMarker>& markers = {},
                    int days = 90) {
  return TimewarpReader().read(checkIns, bandLabelsOr("—"), days, kNow, markers);
}

TEST(Timewarp, OlderScoresFadeByHalfInThreeDays) {
  const auto smoothedAfter = [](Duration gap) {
    return readOf({checkInAt(kStart + gap).rated(4), checkInAt(kStart).rated(3)}).points.at(1).smoothedKScore;
  };
  EXPECT_EQ(smoothedAfter(72h), 315.625);
  EXPECT_EQ(smoothedAfter(30s), 100);
}

TEST(Timewarp, AMarkerLiesBetweenItsNeighbours) {
  const std::vector<CheckIn> checkIns{checkInAt(kStart - elapsedDays(100)), checkInAt(kStart).rated(1),
                                      checkInAt(kStart + 2h).rated(5), checkInAt(kNow + 1s)};
  const TimewarpRead read = readOf(checkIns, {{kStart - 1h}, {kStart + 1h}, {kStart + 3h}});
  const auto place = [&](std::size_t i) {
    return std::tuple(read.points.at(i).x, read.points.at(i).y, read.points.at(i).smoothedKScore);
  };
  EXPECT_EQ(read.points.size(), 5U);
  EXPECT_EQ(place(0), std::tuple(0.0, 31.0, 350.0));
  EXPECT_EQ(place(2), std::tuple(15.5, 15.5, 20.0));
  EXPECT_EQ(place(4), place(3));
  EXPECT_EQ(read.summary.dominantLabel, "Under pressure");

  const TimewarpRead alone = readOf({checkIns[0]}, {{kStart}});
  EXPECT_EQ(alone.points.at(0).x, 16);
  EXPECT_EQ(alone.summary.dominantLabel, "—");
  EXPECT_EQ(alone.summary.averageKScore, 350);
}

// Labels of one text count together wherever their text lies; a tie goes to the first seen, and markers do not count.
TEST(Timewarp, TheDominantLabelIsTheFirstOfTheMostGiven) {
  const auto point = [](QString label, bool isMarker = false) {
    return TimewarpPoint{.isMarker = isMarker, .label = std::move(label)};
  };
  static constexpr char16_t kCalm[] = u"Calm";
  const std::vector<TimewarpPoint> points = {point("Tense", true),
                                             point("Tense", true),
                                             point(QString("Ca") + "lm"),
                                             point("Tense"),
                                             point(QString::fromRawData(reinterpret_cast<const QChar*>(kCalm), 4)),
                                             point("Tense")};
  EXPECT_EQ(dominantLabel(points), "Calm");
  EXPECT_EQ(dominantLabel(std::span(points).first(2)), std::nullopt);
  EXPECT_EQ(dominantLabel(std::span(points).first(4)), "Calm");
}

TEST(Timewarp, MarkersCountTowardsConfidence) {
  for (const auto& [checkIns, markers, confidence] : {std::tuple{10, 4, TimewarpConfidence::high},
                                                      {10, 3, TimewarpConfidence::medium},
                                                      {4, 10, TimewarpConfidence::limited}}) {
    const auto read =
        readOf(std::vector(checkIns, checkInAt(kStart).build()), std::vector(markers, TimewarpMarker{kStart}));
    EXPECT_EQ(read.summary.confidence, confidence);
  }
}

}  // namespace
}  // namespace tavi
