#include "ui/window/window.h"

#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

TEST(Window, RunsFramesOnlyWhileShown) {
  int frames = 0;
  Window window(systemClock());
  window.resize(100, 100);
  window.setRoot(Looping{.builder = [&frames](double) { return Text{QString::number(++frames)}; }});
  window.show();
  EXPECT_TRUE(waitUntil([&] { return frames > 3; }));

  window.hide();
  const int whenHidden = frames;
  waitFor(delay(systemClock(), 80ms));
  EXPECT_EQ(frames, whenHidden);
  window.show();
  EXPECT_TRUE(waitUntil([&] { return frames > whenHidden + 3; }));
}

}  // namespace
}  // namespace tavi
