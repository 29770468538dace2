#include "app/design/scenes/reveal/reveal_scene.h"

#include <QPainterPath>

#include <algorithm>
#include <numbers>

#include "ui/ui.h"

namespace tavi {
namespace {

constexpr double kTextColumnLeft = 56;
constexpr double kTextGap = 24;
constexpr double kSideMargin = 16;
constexpr double kBandTop = 56;
constexpr double kSmallestBand = 100;
constexpr double kFadeRun = 64;  // Past the text column's end, where the scene shows in full.

struct SceneFit {
  RevealSceneId id;
  SceneFitOptions options;
};

// The text column, band and margins of each scene.
const SceneFitOptions& fitOf(RevealSceneId id) {
  using enum RevealSceneId;
  static const std::vector<SceneFit> fits{
      {film, {.textColumnWidth = 900}},
      {window, {.edgeToEdge = true, .anchorY = 300}},
      {editDays, {.edgeToEdge = true}},
      {longestStretch, {.edgeToEdge = true, .anchorY = 226}},
      {evenings, {.edgeToEdge = true, .anchorY = 506}},
      {bird, {.textColumnWidth = 720}},
      {askedDays, {.textColumnWidth = 760, .topFraction = 0.4, .minScale = 0.7}},
      {crossing, {.textColumnWidth = 680}},
      {receipt, {.textColumnWidth = 660}},
  };
  static const SceneFitOptions plain;
  const auto found = std::ranges::find(fits, id, &SceneFit::id);
  return found == fits.end() ? plain : found->options;
}

QRectF fromSides(const SceneArtRect& art) { return QRectF(QPointF(art.left, art.top), QPointF(art.right, art.bottom)); }

// One Path for each contour, so that a dash never runs from one into the next.
std::vector<Path> contoursOf(const Path& path) {
  std::vector<Path> contours;
  const QPainterPath& outline = path.toQPainterPath();
  for (int i = 0; i < outline.elementCount(); ++i) {
    const QPainterPath::Element element = outline.elementAt(i);
    if (element.isMoveTo() || contours.empty()) {
      contours.emplace_back().moveTo(element);
    } else if (element.isLineTo()) {
      contours.back().lineTo(element);
    } else if (element.isCurveTo() && i + 2 < outline.elementCount()) {
      contours.back().cubicTo(element, outline.elementAt(i + 1), outline.elementAt(i + 2));
      i += 2;
    }
  }
  return contours;
}

}  // namespace

std::optional<SceneLayout> computeSceneLayout(QSizeF size, const std::optional<QRectF>& focus, double bottomFraction,
                                              const SceneFitOptions& options) {
  const double width = size.width(), height = size.height();
  if (width <= 0 || height <= 0) return std::nullopt;
  const double cover = std::max(width / kSceneCanvas.width(), height / kSceneCanvas.height());
  if (!focus) {
    return SceneLayout{.scale = cover,
                       .dx = (width - kSceneCanvas.width() * cover) / 2,
                       .dy = (height - kSceneCanvas.height() * cover) / 2,
                       .size = size};
  }
  const double margin = options.edgeToEdge ? 0 : kSideMargin;
  const double left = options.textColumnWidth + kTextColumnLeft + kTextGap, right = width - margin;
  const double top = std::max(kBandTop, height * options.topFraction);
  const double bottom = std::min(height * bottomFraction, height - margin);
  if (right - left < kSmallestBand || bottom - top < kSmallestBand) return std::nullopt;
  const double scale = std::min({cover, (right - left) / focus->width(), (bottom - top) / focus->height()});
  if (scale < options.minScale) return std::nullopt;

  const double rightOfFocus = (kSceneCanvas.width() - focus->right()) * scale;
  const double screenLeft = std::max(left, width - std::max(margin, rightOfFocus) - focus->width() * scale);
  const double dx = screenLeft - focus->left() * scale;
  double dy = options.anchorY ? height * *options.anchorY / kSceneCanvas.height() - *options.anchorY * scale
                              : (top + bottom) / 2 - focus->center().y() * scale;
  if (const double below = focus->bottom() * scale + dy - bottom; below > 0) dy -= below;
  if (const double above = top - (focus->top() * scale + dy); above > 0) dy += above;
  return SceneLayout{
      .scale = scale, .dx = dx, .dy = dy, .size = size, .textRight = options.textColumnWidth + kTextColumnLeft};
}

std::optional<SceneLayout> RevealScene::sceneLayout(QSizeF size) const {
  return computeSceneLayout(size, focusRect(), 1.0, fitOptions());
}

QString RevealScene::sceneId() const { return kRevealScenes.id(id()); }

std::optional<QRectF> RevealScene::focusRect() const {
  const auto& art = kRevealScenes[id()].art;
  return art ? std::optional(fromSides(*art)) : std::nullopt;
}

SceneFitOptions RevealScene::fitOptions() const { return fitOf(id()); }

bool RevealScene::operator==(const RevealScene& other) const {
  return id() == other.id() && sceneProps() == other.sceneProps();
}

void RevealScenePainter::operator()(Canvas& canvas, QSizeF size) const {
  if (!scene) return;
  const std::optional<SceneLayout> layout = scene->sceneLayout(size);
  if (!layout) return;
  const QRectF view({0, 0}, size);
  const auto paint = [&](const QRectF& part) {
    canvas.save();
    canvas.clipRect(part);
    canvas.translate(layout->dx, layout->dy);
    canvas.scale(layout->scale);
    const QRectF visible(
        QPointF(-layout->dx / layout->scale, -layout->dy / layout->scale),
        QPointF((size.width() - layout->dx) / layout->scale, (size.height() - layout->dy) / layout->scale));
    scene->paintScene(canvas, {.visibleRect = visible, .t = t});
    canvas.restore();
  };
  if (!scene->focusRect()) return paint(view);
  // The scene fades out under the text column. Only that strip needs a layer of its own; right of it the scene is
  // drawn straight onto the canvas, which spares filling and merging a layer the size of the view every frame.
  const double end = layout->textRight + kFadeRun;
  const QRectF strip(0, 0, std::min(end, size.width()), size.height());
  if (end < size.width()) paint(QRectF(QPointF(end, 0), QPointF(size.width(), size.height())));
  canvas.save();
  canvas.clipRect(strip);
  canvas.saveLayer(strip);
  paint(strip);
  Paint fade = filled(Shader::linear({0, 0}, {end, 0},
                                     {Color(0x0F000000), Color(0x24000000), Color(0x8C000000), Color(0xFF000000)},
                                     {0, (layout->textRight - 140) / end, layout->textRight / end, 1}));
  fade.blend = Blend::destinationIn;
  canvas.drawRect(strip, fade);
  canvas.restore();
  canvas.restore();
}

Widget RevealSceneView::build(Context&) const {
  const RevealScenePtr shown = scene;
  const AnimationController* clock = animation;
  return CustomPaint{.painter =
                         [shown, clock](Canvas& canvas, QSizeF size) {
                           RevealScenePainter{shown, clock ? clock->value() : 0}(canvas, size);
                         },
                     .repaint = clock,
                     .bleed = 0} |
         decorative() | key("reveal-scene-" + (scene ? scene->sceneId() : QString()));
}

void paintSceneThumbnail(const RevealScene& scene, Canvas& canvas, QSizeF size) {
  const double width = size.width(), height = size.height();
  if (width <= 0 || height <= 0) return;
  const std::optional<QRectF> bounds = scene.focusRect();
  const QRectF area = bounds.value_or(QRectF({0, 0}, kSceneCanvas));
  double scale = 0;
  if (bounds) {
    const double pad = 0.1 * std::min(std::abs(width), std::abs(height));
    scale = std::min((width - 2 * pad) / area.width(), (height - 2 * pad) / area.height());
  } else {
    scale = std::max(width / area.width(), height / area.height());
  }
  const double offX = (width - area.width() * scale) / 2 - area.left() * scale;
  const double offY = (height - area.height() * scale) / 2 - area.top() * scale;
  canvas.save();
  canvas.clipRect(QRectF({0, 0}, size));
  canvas.translate(offX, offY);
  canvas.scale(scale);
  scene.paintScene(canvas, {.visibleRect = QRectF(QPointF(-offX / scale, -offY / scale),
                                                  QPointF((width - offX) / scale, (height - offY) / scale))});
  canvas.restore();
}

Paint sceneFill(Color color, double alpha) { return filled(color.withAlpha(alpha)); }

Paint sceneStroke(Color color, double width, bool roundCap, double alpha) {
  return stroked(color.withAlpha(alpha), width, roundCap ? Cap::round : Cap::butt);
}

void drawDots(Canvas& canvas, const Paint& paint, const std::vector<double>& values) {
  const double* v = values.data();
  for (std::size_t i = 0; i + 3 <= values.size(); i += 3) canvas.drawCircle({v[i], v[i + 1]}, v[i + 2], paint);
}

void drawSegments(Canvas& canvas, const Paint& paint, const std::vector<double>& values) {
  const double* v = values.data();
  for (std::size_t i = 0; i + 4 <= values.size(); i += 4)
    canvas.drawLine({v[i], v[i + 1]}, {v[i + 2], v[i + 3]}, paint);
}

Path dashPath(const Path& path, double dash, double gap) {
  Path dashes;
  if (dash <= 0 || dash + gap <= 0) return dashes;
  for (const Path& contour : contoursOf(path)) {
    const double length = contour.length();
    for (double d = 0; d < length; d += dash + gap) dashes.addPath(contour.extract(d, std::min(d + dash, length)));
  }
  return dashes;
}

QRectF sceneRect(double x, double y, double width, double height) { return {x, y, width, height}; }

void drawRoundedRect(Canvas& canvas, double x, double y, double width, double height, double radius,
                     const Paint& paint) {
  canvas.drawRoundedRect({x, y, width, height}, radius, paint);
}

void withRotation(Canvas& canvas, double degrees, double cx, double cy, const std::function<void()>& draw) {
  canvas.save();
  canvas.translate(cx, cy);
  canvas.rotate(degrees * std::numbers::pi / 180);
  canvas.translate(-cx, -cy);
  draw();
  canvas.restore();
}

ScenePathBuilder& ScenePathBuilder::moveTo(double x, double y) {
  path_.moveTo(x, y);
  control_ = current_ = {x, y};
  return *this;
}

ScenePathBuilder& ScenePathBuilder::lineTo(double x, double y) {
  path_.lineTo(x, y);
  control_ = current_ = {x, y};
  return *this;
}

ScenePathBuilder& ScenePathBuilder::cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
  path_.cubicTo({x1, y1}, {x2, y2}, {x, y});
  control_ = {x2, y2};
  current_ = {x, y};
  return *this;
}

ScenePathBuilder& ScenePathBuilder::smoothCubicTo(double x2, double y2, double x, double y) {
  const QPointF first = 2 * current_ - control_;
  return cubicTo(first.x(), first.y(), x2, y2, x, y);
}

ScenePathBuilder& ScenePathBuilder::close() {
  path_.close();
  return *this;
}

}  // namespace tavi
