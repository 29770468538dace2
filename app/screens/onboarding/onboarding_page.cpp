#include "app/screens/onboarding/onboarding_page.h"

#include "app/design/design.h"
#include "app/design/widgets/brand.h"
#include "app/design/widgets/walk.h"

namespace tavi {
namespace {

constexpr double kPictureMargin = 16;
constexpr double kRoomyWidth = 1100;
// The picture is as wide as its drawing, and is cut at the left where the questions would be narrower than this.
constexpr double kMinWordsWidth = 700;
constexpr double kPictureAspect = 3.0 / 8;
// The card's edge ends the picture, so the drawing's own fade is moved out of sight.
constexpr Sides kSceneInsets{.left = -48};
constexpr Sides kScrollbarRoom{.right = 14};
// The scroll clips at its edges, so it reaches past the column by as much as a focus ring stands out of an option.
constexpr double kRingRoom = 4;
constexpr Duration kSceneFade = 300ms;

Widget progressMarks(int position, int count, const Theme& theme) {
  const auto mark = [&](int index) {
    return Box{.width = index == position ? 22.0 : 6.0,
               .height = 6,
               .color = index <= position ? theme.accent : theme.line,
               .radius = kFullyRound};
  };
  return Row{.gap = 6, .shrink = true, .children = eachIndex(count, mark)} |
         announcedAs(fmt("Step {} of {}", position + 1, count));
}

Widget picture(const OnboardingPage& page, const Theme& theme) {
  const OnboardingScene scene = page.scene;
  const Painter painter =
      onboardingScenePainterFor(scene, OnboardingScenePalette::of(theme),
                                {.insets = kSceneInsets, .joined = page.joined, .switchesOn = page.switchesOn});
  return CustomPaint{.painter = painter, .bleed = 0} |
         CrossFade{.id = QString::number(int(scene)), .duration = kSceneFade, .expand = true} |
         Box{.gradient = Gradient{.colors = {theme.accent.withAlpha(0.04), theme.accent.withAlpha(0.16)}},
             .radius = theme.radius.picture,
             .border = Border{theme.lineFaint},
             .clip = true} |
         decorative();
}

}  // namespace

Widget OnboardingPage::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QSizeF window = context.windowSize();
  const double pictureWidth = std::max(0.0, std::min(window.width() - kMinWordsWidth - kPictureMargin,
                                                     (window.height() - 2 * kPictureMargin) * kPictureAspect));
  const bool roomy = window.width() >= kRoomyWidth;
  const Widget body =
      child | ScrollView{.padding = Sides{.left = kRingRoom, .top = kRingRoom, .right = 14, .bottom = kRingRoom}} |
      padding({.left = -kRingRoom, .top = -kRingRoom, .bottom = -kRingRoom}) |
      OnboardingSection{.title = title, .subtitle = subtitle, .scrolls = false} |
      AnimatedOpacity{.from = 0, .duration = kSceneFade} | key(title);
  const Widget header = Row{.gap = 10}({
      Logo{24},
      Text{"Korvia Tavi", theme.text.titleSmall} | expanded(),
      progressMarks(position, stepCount, theme),
  });
  const Widget words = Column{.cross = Cross::stretch}({
      header | padding(kScrollbarRoom),
      Gap{roomy ? 44.0 : 14.0},
      body | expanded(),
      Gap{14},
      footer | padding(kScrollbarRoom),
  });
  return Row{.cross = Cross::stretch}({
             words | (roomy ? padding(72, 36, 58, 36) : padding(28, 20, 14, 16)) | expanded(),
             picture(*this, theme) | width(pictureWidth) | padding(0, kPictureMargin, kPictureMargin, kPictureMargin),
         }) |
         fullSize();
}

}  // namespace tavi
