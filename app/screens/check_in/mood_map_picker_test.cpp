#include "app/screens/check_in/mood_map_picker.h"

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
  EXPECT_EQ(ui.pixelAt(map.topRight() + QPointF(-3, 3)), Color(moodGridColor(31, 0)));
}

TEST(MoodMapPicker, TheArrowKeysMoveThePointAsFarAsTheEdge) {
  std::vector<MoodPoint> reported;
  UiDriver ui(inAppFrame(MoodMapPicker{MoodPoint{30, 9}, [&](MoodPoint cell) { reported.push_back(cell); }}));
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}) ui.press(key);
  EXPECT_THAT(reported, ElementsAre(MoodPoint{31, 9}, MoodPoint{31, 7}));
}

TEST(MoodMapPicker, TheCaptionMovesBelowWhereThereIsNoRoomBeside) {
  for (const auto [room, isBeside] : {std::pair{420.0, true}, {419.0, false}}) {
    UiDriver ui(inAppFrame(MoodMapPicker{MoodPoint{16, 15}}), {.size = {room, 400}});
    EXPECT_EQ(ui.rectOf("Frustrated").left() > 280, isBeside);
  }
}

}  // namespace
}  // namespace tavi
