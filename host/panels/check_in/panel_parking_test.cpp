#include "host/panels/check_in/panel_parking.h"

#include "base/testing/testing.h"

namespace tavi::host {
namespace {

using enum Corner;

constexpr QRectF kScreen(0, 0, 1600, 1000);
constexpr QSizeF kPanel(240, 240);

TEST(PanelParking, AvoidsTheDockThePointerAndWindows) {
  const QRect overBottomLeft(0, 600, 400, 400);
  const auto covered = [](const std::vector<platform::ForeignWindow>& windows, double pixelRatio = 1) {
    return ParkingContext{kScreen, kScreen, {}, occupiedRects(windows, kScreen, pixelRatio)};
  };
  for (const auto& [context, ranking] : {
           std::pair{ParkingContext{kScreen, kScreen}, std::vector{bottomLeft, bottomRight, topLeft, topRight}},
           {{kScreen.adjusted(70, 0, 0, -70), kScreen}, {bottomRight, bottomLeft, topLeft, topRight}},
           {{kScreen, kScreen, QPointF(100, 900)}, {bottomRight, topLeft, bottomLeft, topRight}},
           {covered({{overBottomLeft}}), {bottomRight, topLeft, topRight, bottomLeft}},
           {covered({{QRect(0, 1200, 800, 800)}}, 2), {bottomRight, topLeft, topRight, bottomLeft}},
           {covered({{overBottomLeft, 0.05}}), {bottomLeft, bottomRight, topLeft, topRight}},
       }) {
    EXPECT_EQ(rankedCorners(kPanel, context, {}), ranking);
  }
  EXPECT_EQ(parkedFrame(bottomRight, {240, 2000}, kScreen), QRectF(1348, 12, 240, 976));
}

TEST(PanelParking, QuickSkittersVisitEveryCornerAndAPauseStartsOver) {
  CornerRotation rotation;
  QRectF frame(700, 300, 240, 240);
  DateTime now;
  for (const auto [pause, corner] : {std::pair{0s, bottomLeft},
                                     {1s, bottomRight},
                                     {8s, topLeft},
                                     {1s, topRight},
                                     {1s, bottomLeft},
                                     {1s, bottomRight},
                                     {9s, bottomLeft}}) {
    EXPECT_EQ(rotation.next(frame, {kScreen, kScreen}, now += pause), corner);
    frame = parkedFrame(corner, kPanel, kScreen);
  }
}

}  // namespace
}  // namespace tavi::host
