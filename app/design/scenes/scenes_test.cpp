#include <QImage>

#include "app/design/scenes/onboarding_scenes.h"
#include "base/testing/testing.h"
#include "ui/paint/canvas.h"

namespace tavi {
namespace {

int alphaAt(QPoint point, QSizeF size, OnboardingScene scene, const OnboardingSceneOptions& options = {}) {
  const auto painter =
      onboardingScenePainterFor(scene, OnboardingScenePalette::of(buildAppTheme(Brightness::dark)), options);
  return qAlpha(paintImage(size, 1, [&](Canvas& canvas) { painter(canvas, size); }).pixel(point));
}

TEST(OnboardingScenes, StandAtTheBottomRightAndFadeInAtTheLeft) {
  struct Case {
    QSizeF size;
    QPoint onTheGround;
    bool drawn;
  };
  for (const auto& [size, point, drawn] : {Case{{95, 400}, {90, 395}, false},
                                           {{96, 400}, {90, 395}, true},
                                           {{300, 800}, {20, 795}, false},
                                           {{600, 400}, {445, 395}, false},
                                           {{600, 400}, {455, 395}, true},
                                           {{1000, 2000}, {620, 1995}, false},
                                           {{1000, 2000}, {630, 1995}, true}}) {
    EXPECT_EQ(alphaAt(point, size, OnboardingScene::towerLights) > 0, drawn) << size.width() << " " << point.x();
  }
}

TEST(OnboardingScenes, FollowTheSwitchesAndTheInvitation) {
  using enum OnboardingScene;
  const QSizeF size(300, 800);
  const OnboardingSceneOptions on{.joined = true, .switchesOn = {ConsentSwitch::coach, ConsentSwitch::usage}};
  EXPECT_EQ(alphaAt({229, 496}, size, towerPerimeter, on), 255);
  EXPECT_EQ(alphaAt({261, 605}, size, towerPerimeter, on), 0);
  EXPECT_GT(alphaAt({261, 605}, size, towerPerimeter), 0);
  EXPECT_GT(alphaAt({178, 362}, size, flightLine), 0);
  EXPECT_EQ(alphaAt({178, 362}, size, flightLine, on), 0);
}

}  // namespace
}  // namespace tavi
