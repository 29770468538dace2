#include "app/readings/patterns/reveal/fact_wording.h"

#include <cmath>

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

struct ShareWords {
  double share;
  const char* words;
};

constexpr double kMoreThanHalf = 0.55;
constexpr double kCloseEnough = 0.02;
constexpr ShareWords kFractions[] = {
    {0.5, "One session in every two"},   {0.4, "Two sessions in every five"}, {1.0 / 3, "One session in every three"},
    {0.25, "One session in every four"}, {0.2, "One session in every five"},  {0.1, "One session in every ten"},
};
constexpr ShareWords kLeastShares[] = {
    {0.6, "Most"}, {0.45, "About half"}, {0.28, "A third"}, {0.21, "A quarter"}, {0.15, "A fifth"}};

}  // namespace

QString hoursPhrase(std::int64_t minutes) {
  const double hours = double(minutes) / 60;
  const int step = hours >= 100 ? 10 : hours >= 20 ? 5 : 1;
  return groupThousands(roundToInt64(hours / step) * step);
}

QString fractionPhrase(double share) {
  if (share > kMoreThanHalf) return "More than half the sessions";
  const auto distance = [&](const ShareWords& fraction) { return std::abs(share - fraction.share); };
  const ShareWords& nearest = *minBy(kFractions, distance);
  return distance(nearest) <= kCloseEnough ? nearest.words : "About " + lowercaseFirst(nearest.words);
}

std::optional<QString> shareWord(double share) {
  const ShareWords* reached = firstWhere(kLeastShares, [&](const ShareWords& least) { return share >= least.share; });
  return reached ? std::optional<QString>(reached->words) : std::nullopt;
}

QString stretchPhrase(int minutes) {
  if (minutes < 60) return formatCount(minutes, "minute");
  return (minutes % 60 >= 5 ? "over " : "") + formatCount(minutes / 60, "hour", CountStyle::words);
}

QString recordSpanCaption(DayRun record) {
  return fmt("{} · {} of the record", formatDayRange(record.start, record.end, {.eachMonth = true, .year = true}),
             formatCount(record.dayCount(), "day"));
}

QString recordSourcesCaption(const QStringList& storeLabels) {
  return storeLabels.isEmpty() ? "from the record" : "from " + listWithAnd(storeLabels);
}

std::optional<QString> unreadableStoresCaption(const QStringList& storeLabels) {
  if (storeLabels.isEmpty()) return std::nullopt;
  return listWithAnd(storeLabels) + " could not be read. This is not everything.";
}

}  // namespace tavi
