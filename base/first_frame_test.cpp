#include "base/first_frame.h"

#include "base/testing/fake_clock.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(FirstFrame, HeldWorkWaitsForTheFirstFrameOrForItsPatience) {
  int ran = 0;
  const Subscription unheld = afterFirstFrame([&] { ++ran; });
  EXPECT_EQ(ran, 1);

  FakeClock clock;
  holdUntilFirstFrame(clock, 1s);
  const Subscription held = afterFirstFrame([&] { ++ran; });
  runAfterFirstFrame([&] { ++ran; });
  Subscription takenBack = afterFirstFrame([&] { ran += 10; });
  takenBack.cancel();
  firstFrameShown();
  EXPECT_EQ(ran, 1) << "inside the frame's own paint";
  clock.advance(0ms);
  EXPECT_EQ(ran, 3);
  EXPECT_FALSE(isWaitingForFirstFrame());

  holdUntilFirstFrame(clock, 1s);
  const Subscription late = afterFirstFrame([&] { ++ran; });
  clock.advance(999ms);
  EXPECT_EQ(ran, 3);
  clock.advance(1ms);
  EXPECT_EQ(ran, 4) << "with no frame in time";
  firstFrameShown();
  clock.advance(1s);
  EXPECT_EQ(ran, 4);
}

}  // namespace
}  // namespace tavi
