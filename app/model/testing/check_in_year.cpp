#include "app/model/testing/check_in_year.h"

#include <random>

#include "app/model/testing/check_in_builder.h"

namespace tavi {

std::vector<CheckIn> yearOfCheckIns(Date lastDay, int count) {
  std::minstd_rand random;
  const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
  const DateTime start = lastDay.plusDays(-364).midnight();
  std::vector<CheckIn> checkIns;
  for (int i = 0; i < count; ++i) {
    checkIns.push_back(checkInAt(start + elapsedDays(365) / count * i)
                           .rated(1 + below(5))
                           .mood(below(32), below(32))
                           .held(below(3) > 0)
                           .clarity(1 + below(5))
                           .derailers({kDerailers.values()[below(kDerailers.size())]})
                           .appraised(kStressPerceptions.values()[below(2)])
                           .note("A few words on how the block went."));
  }
  return checkIns;
}

}  // namespace tavi
