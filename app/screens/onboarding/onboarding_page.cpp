#include "app/screens/onboarding/onboarding_page.h"

#include "app/design/design.h"
#include "app/design/widgets/brand.h"

namespace tavi {
namespace {

constexpr double kPictureMargin = 16;
constexpr double kRoomyWidth = 1100;
// The picture takes a third of the window, and less where the questions would be left narrower than this.
constexpr double kMinWordsWidth = 720;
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

Widget picture(OnboardingScene scene, const Theme& theme) {
  const Painter painter =
      onboardingScenePainterFor(scene, OnboardingScenePalette::of(theme), {.insets = {.left = -48}});
  return CustomPaint{.painter = painter, .bleed = 0} |
         CrossFade{.id = QString::number(int(scene)), .duration = kSceneFade, .expand = true} |
         Box{.gradient = Gradient{.colors = {theme.accent.withAlpha(0.04), theme.accent.withAlpha(0.16)}},
             .radius = 16,
             .border = Border{theme.lineFaint},
             .clip = true} |
         decorative();
}

}  // namespace

Widget OnboardingPage::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const double windowWidth = context.windowSize().width();
  const double pictureWidth =
      std::clamp(windowWidth - kMinWordsWidth - kPictureMargin, 0.0, (windowWidth - 2 * kPictureMargin) / 3);
  const bool roomy = windowWidth >= kRoomyWidth;
  const Widget header = Row{.gap = 10,
                            .children = {Logo{24}, Text{"Korvia Tavi", theme.text.titleSmall} | expanded(),
                                         progressMarks(position, stepCount, theme)}};
  const Widget words = Column{.cross = Cross::stretch,
                              .children = {header, Gap{roomy ? 44.0 : 20.0}, child | expanded(), Gap{16}, footer}};
  return Row{.cross = Cross::stretch,
             .children =
                 {
                     words | (roomy ? padding(56, 36) : padding(32, 24)) | expanded(),
                     picture(scene, theme) | width(pictureWidth) |
                         padding(0, kPictureMargin, kPictureMargin, kPictureMargin),
                 }} |
         fullSize();
}

}  // namespace tavi
