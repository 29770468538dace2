#include "ui/window/window.h"

#include <QBackingStore>
#include <QWindow>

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

// A show's frame is built once the native window has been asked to map, and is there when the show returns.
TEST(Window, RendersTheFrameOfAShowOnceTheWindowIsAskedToMap) {
  for (const bool prepared : {false, true}) {
    Window window(systemClock());
    window.resize(100, 100);
    if (prepared) window.prepareFirstFrame();
    std::vector<bool> mappedAtBuild;
    window.setRoot(Looping{.builder = [&](double) {
      mappedAtBuild.push_back(window.windowHandle() && window.windowHandle()->isVisible());
      return Text{"shown"};
    }});
    window.show();
    ASSERT_FALSE(mappedAtBuild.empty()) << prepared;
    EXPECT_TRUE(mappedAtBuild.front()) << prepared;
  }
}

// Its first frame goes into the backing store made ready for it, or into a new one when the window was resized
// before it showed; a window made ready that never shows goes as any other.
TEST(Window, ShowsItsFirstFrameInTheBackingStoreMadeReadyForIt) {
  constexpr Color kFill = Color::rgb(0x2060A0);
  for (const std::optional<QSize> shownAt :
       {std::optional(QSize(120, 80)), std::optional(QSize(160, 90)), std::optional<QSize>()}) {
    Window window(systemClock());
    window.resize(120, 80);
    window.prepareFirstFrame();
    if (!shownAt) continue;
    window.resize(*shownAt);
    window.setRoot(Box{.color = kFill});
    window.show();
    const auto image = [&] { return dynamic_cast<const QImage*>(window.backingStore()->paintDevice()); };
    EXPECT_TRUE(waitUntil([&] {
      return image() && image()->size() == *shownAt &&
             image()->pixel(shownAt->width() - 1, shownAt->height() - 1) == kFill.argb();
    })) << shownAt->width();
  }
}

}  // namespace
}  // namespace tavi
