#include "app/design/scenes/scene_frame.h"

#include "ui/paint/canvas.h"

namespace tavi {
namespace {

constexpr double kDesignWidth = 300;
constexpr double kDesignHeight = 800;
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 1.25;
constexpr double kMinSceneWidth = 96;
constexpr double kFadeStart = 24;
constexpr double kFadeEnd = 48;

}  // namespace

OnboardingScenePalette OnboardingScenePalette::of(const Theme& theme) {
  return {.mass = theme.inkSecondary.withAlpha(0.42),
          .structure = theme.inkSecondary.withAlpha(0.7),
          .detail = theme.ink.withAlpha(0.6),
          .faint = theme.ink.withAlpha(0.4),
          .accentWash = theme.accent.withAlpha(0.35),
          .accent = theme.accent,
          .amber = theme.status.amber,
          .beacon = theme.status.orange,
          .line = theme.inkSecondary.withAlpha(0.7)};
}

std::optional<QRectF> OnboardingScenePainter::sceneRect(QSizeF size) const {
  const QRectF rect = rectFromEdges(insets.left, insets.top, size.width(), size.height() - insets.bottom);
  if (rect.width() < kMinSceneWidth || rect.height() <= 0) return std::nullopt;
  return rect;
}

void OnboardingScenePainter::operator()(Canvas& canvas, QSizeF size) const {
  const auto rect = sceneRect(size);
  if (!rect) return;
  const double scale =
      std::clamp(std::min(rect->width() / kDesignWidth, rect->height() / kDesignHeight), kMinScale, kMaxScale);
  canvas.save();
  canvas.clipRect(*rect);
  canvas.saveLayer(*rect);

  canvas.save();
  canvas.translate(rect->right() - kDesignWidth * scale, rect->bottom() - kDesignHeight * scale);
  canvas.scale(scale);
  paintScene(canvas);
  canvas.restore();

  const Shader fade =
      Shader::linear({rect->left() + kFadeStart, 0}, {rect->left() + kFadeEnd, 0}, {Color::transparent, Color::black});
  canvas.drawRect(*rect, {.shader = fade, .blend = Blend::destinationIn});
  canvas.restore();
  canvas.restore();
}

}  // namespace tavi
