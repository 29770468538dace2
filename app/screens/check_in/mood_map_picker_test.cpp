#include "app/screens/check_in/mood_map_picker.h"

#include <set>

#include "app/design/testing/screen_driver.h"
#include "base/mood_color.h"

namespace tavi {
namespace {

using testing::ElementsAre;

TEST(MoodMapPicker, ReportsEachNewCellOnceAndThenRests) {
  std::vector<MoodPoint> reported;
  UiDriver ui(inAppFrame(MoodMapPicker{.onChanged = [&](MoodPoint cell) { reported.push_back(cell); }}));
  const QRectF map = ui.rectOf(byKey("mood-map"));
  const QPointF corner = map.topLeft() + QPointF(2, 2);
  ui.tapAt(corner);
  ui.tapAt(corner);
  EXPECT_THAT(reported, ElementsAre(MoodPoint{0, 0}));
  EXPECT_FALSE(ui.isIdle());

  ui.drag(map.center(), map.bottomRight() + QPointF(200, 200));
  EXPECT_EQ(reported.back(), (MoodPoint{31, 31}));
  EXPECT_EQ(std::ranges::adjacent_find(reported), reported.end());
  ui.pump(700ms);
  EXPECT_TRUE(ui.isIdle());
  const double halfCell = map.width() / kMoodGridSize / 2;
  EXPECT_EQ(ui.pixelAt(map.topRight() + QPointF(-halfCell, halfCell)), Color(moodGridColor(31, 0)));
}

// Answers keep their cells, but the colour shades on from pixel to pixel, with no steps at the cells' edges.
TEST(MoodMapPicker, TheColourFieldHasNoSteps) {
  UiDriver ui(inAppFrame(MoodMapPicker{}));
  const QRectF map = ui.rectOf(byKey("mood-map"));
  for (const double y : {map.top() + 20, map.bottom() - 20}) {
    std::set<std::uint32_t> colors;
    int largestStep = 0;
    for (double x = map.left() + 2; x < map.right() - 3; ++x) {
      const Color left = ui.pixelAt({x, y});
      const Color right = ui.pixelAt({x + 1, y});
      colors.insert(left.argb());
      largestStep = std::max({largestStep, std::abs(left.red() - right.red()), std::abs(left.green() - right.green()),
                              std::abs(left.blue() - right.blue())});
    }
    EXPECT_GT(colors.size(), 2 * kMoodGridSize) << y;
    EXPECT_LE(largestStep, 4) << y;
  }
}

TEST(MoodMapPicker, TheArrowKeysMoveThePointAsFarAsTheEdge) {
  std::vector<MoodPoint> reported;
  UiDriver ui(inAppFrame(MoodMapPicker{MoodPoint{30, 9}, [&](MoodPoint cell) { reported.push_back(cell); }}));
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}) ui.press(key);
  EXPECT_THAT(reported, ElementsAre(MoodPoint{31, 9}, MoodPoint{31, 7}));
}

// Tab brings a ring that stands out on the map's dark ground in either theme, and the keys are named beside it.
TEST(MoodMapPicker, TabShowsTheRingAndWhatTheKeysDo) {
  const QString keys = "Space marks the middle, and the arrow keys move the mark.";
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    UiDriver ui(inAppFrame(MoodMapPicker{}, brightness), {.size = {500, 400}});
    const QRectF map = ui.rectOf(byKey("mood-map"));
    const QPointF onTheRing(map.left() - 2, map.center().y());
    EXPECT_LT(ui.pixelAt(onTheRing).red(), 100);
    EXPECT_FALSE(ui.has(keys));
    ui.press(Qt::Key_Tab);
    EXPECT_GT(ui.pixelAt(onTheRing).red(), 200);
    EXPECT_TRUE(ui.has(keys));
  }
}

TEST(MoodMapPicker, TheCaptionMovesBelowWhereThereIsNoRoomBeside) {
  for (const auto [room, isBeside] : {std::pair{420.0, true}, {419.0, false}}) {
    UiDriver ui(inAppFrame(MoodMapPicker{MoodPoint{16, 15}}), {.size = {room, 400}});
    EXPECT_EQ(ui.rectOf("Frustrated").left() > 280, isBeside);
  }
}

}  // namespace
}  // namespace tavi
