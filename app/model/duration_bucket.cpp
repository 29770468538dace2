#include "app/model/duration_bucket.h"

#include <utility>

namespace tavi {

int bucketLabelMinutes(QStringView label) {
  static constexpr std::pair<QStringView, int> kMinutes[] = {
      {u"0-1m", 1}, {u"1-5m", 3},   {u"5-10m", 7},   {u"10-30m", 20}, {u"30-60m", 45}, {u"60m+", 90},
      {u"0-5m", 3}, {u"5-30m", 15}, {u"30m-2h", 75}, {u"2-8h", 180},  {u"8-24h", 180}, {u"24h+", 180},
  };
  constexpr int kUnknownBucketMinutes = 30;
  for (const auto& [bucket, minutes] : kMinutes) {
    if (bucket == label) return minutes;
  }
  return kUnknownBucketMinutes;
}

}  // namespace tavi
