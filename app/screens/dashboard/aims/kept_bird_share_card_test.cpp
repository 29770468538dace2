#include "app/screens/dashboard/aims/kept_bird_share_card.h"

#include "app/design/testing/screen_driver.h"
#include "app/screens/dashboard/cards/share_pattern_sheet.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(KeptBirdShareCard, SaysHowManyDaysRanThatWayOnItsOwnNightGround) {
  const ChronotypeLabel label{.bird = ChronotypeBird::owl,
                              .windowStart = "2026-05-04T00:00"_at,
                              .windowEnd = "2026-06-01T00:00"_at,
                              .keptAt = "2026-06-03T10:00"_at,
                              .daysWithFirstPrompt = 21,
                              .daysMatchingBird = 14};
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    UiDriver ui(inAppFrame(KeptBirdShareCard{label, "this month", "tavi.example"}, brightness),
                {.size = {kShareImageWidth, kShareImageHeight}});
    EXPECT_TRUE(ui.has("KORVIA TAVI · 21 DAYS · NAMED BY ME"));
    EXPECT_TRUE(ui.has("Owl, this month"));
    EXPECT_TRUE(ui.has("14 of 21 days ran that way. Tavi offered it, and I kept it."));
    EXPECT_TRUE(ui.has("READ FROM MY OWN TOOL RECORD, ON MY MAC"));
    EXPECT_TRUE(ui.has("tavi.example"));
    EXPECT_EQ(ui.pixelAt({4, 4}), Color(0xFF020210));  // The same in both themes.
    ui.saveScreenshot(brightness == Brightness::light ? "kept-bird-share-card-light" : "kept-bird-share-card-dark");
  }
}

}  // namespace
}  // namespace tavi
