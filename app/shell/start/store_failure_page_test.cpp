#include "app/shell/start/store_failure_page.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(StoreReadFailurePage, StartsTheAppOnce) {
  int starts = 0;
  const StoreFailurePage page = storeReadFailurePage("/aside", [&] { ++starts; });
  page.actions[0].run();
  page.actions[0].run();
  EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace tavi
