#pragma once

#include "app/design/theme.h"
#include "ui/decoration/custom_paint.h"

namespace tavi {

struct OnboardingScenePalette {
  Color mass;
  Color structure;
  Color detail;
  Color faint;
  Color accentWash;
  Color accent;
  Color amber;
  Color beacon;
  Color line;

  static OnboardingScenePalette of(const Theme& theme);
};

// Fits a drawing of 300 by 800 units into the bottom right of what the insets leave, and fades it in at the left.
struct OnboardingScenePainter {
  std::function<void(Canvas&)> paintScene;
  Sides insets;  // The right one is not used.

  // Nothing where the room is too narrow for a picture.
  std::optional<QRectF> sceneRect(QSizeF size) const;
  void operator()(Canvas& canvas, QSizeF size) const;
};

}  // namespace tavi
