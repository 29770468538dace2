#include "app/design/charts/failed_calls_strip.h"

#include "app/design/testing/screen_driver.h"
#include "ui/ui.h"

namespace tavi {
namespace {

TEST(FailedCallsStrip, DrawsBarsOnlyForWatchedHoursInProportionToTheWorst) {
  const FailedCallsStrip strip{"FAILED CALLS BY HOUR", {{0, 4}, {3, std::nullopt}, {3, 0}, {3, 2}, {3, 4}}};
  const Widget page = Column{}({strip | width(480) | key("strip")}) | padding(24) | background(Color(0xFF000000));
  UiDriver ui(inAppFrame(page));
  const QPointF foot = ui.rectOf(byKey("strip")).bottomLeft();
  const auto isInked = [&](int hour, double up) {
    return ui.pixelAt(foot + QPointF(20 * hour + 10, -up)) != Color(0xFF000000);
  };
  const bool atHeight[][3] = {
      {false, false, false}, {false, true, false}, {false, false, false}, {true, true, false}, {true, true, true}};
  for (int hour = 0; hour < 5; ++hour) {
    EXPECT_THAT((std::array{isInked(hour, 4), isInked(hour, 8.5), isInked(hour, 14)}),
                testing::ElementsAreArray(atHeight[hour]))
        << hour;
  }
  saveScreenshots("failed-calls-strip", strip | padding(24));
}

}  // namespace
}  // namespace tavi
