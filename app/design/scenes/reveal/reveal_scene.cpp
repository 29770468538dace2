#include "app/design/scenes/reveal/reveal_scene.h"

#include <QPainter>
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

// Where each scene's drawing lies, strokes included, with a unit to spare. Only the part under the text column needs
// a layer of its own to fade in, and most scenes draw nothing there.
QRectF inkOf(RevealSceneId id) {
  using enum RevealSceneId;
  constexpr double kOpen = 1e6;
  struct Ink {
    RevealSceneId id;
    double left, top = -kOpen, bottom = kOpen;
  };
  static const std::vector<Ink> inks{
      {film, 670, -85, 585},        {window, -kOpen, 115},       {stores, -kOpen, 135, 670},
      {cadence, 600, 74, 418},      {editDays, 550, 55, 805},    {activeHours, 590, 80, 715},
      {afterHours, 740, 100, 700},  {heaviestDay, 705, 50, 695}, {projects, 665, 120, 680},
      {longestStretch, -kOpen, 95}, {eras, 605, 40, 745},        {evenings, -kOpen, 175},
      {oneProject, 705, 85, 715},   {bird, 1040, 60, 745},       {askedDays, 770, 145, 535},
      {crossing, 830, 150, 615},    {receipt, 730, 255, 545},    {closing, 880, 285, 775},
  };
  const auto found = std::ranges::find(inks, id, &Ink::id);
  if (found == inks.end()) return QRectF(QPointF(-kOpen, -kOpen), QPointF(kOpen, kOpen));
  return QRectF(QPointF(found->left, found->top), QPointF(kOpen, found->bottom));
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

QRectF RevealScene::inkBounds() const { return inkOf(id()); }

bool RevealScene::operator==(const RevealScene& other) const {
  return id() == other.id() && sceneProps() == other.sceneProps();
}

namespace {

void drawScene(const RevealScene& scene, double t, Canvas& canvas, QSizeF size) {
  const std::optional<SceneLayout> layout = scene.sceneLayout(size);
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
    scene.paintScene(canvas, {.visibleRect = visible, .t = t});
    canvas.restore();
  };
  if (!scene.focusRect()) return paint(view);
  // The scene fades out under the text column. Only the part of that strip where the scene draws needs a layer of
  // its own; right of it the scene is drawn straight onto the canvas. That spares filling, fading and merging a layer
  // the size of the view every frame, for most scenes all of it.
  const double end = layout->textRight + kFadeRun;
  if (end < size.width()) paint(QRectF(QPointF(end, 0), QPointF(size.width(), size.height())));
  const QRectF ink = scene.inkBounds();
  const QRectF drawn(QPointF(layout->dx + layout->scale * ink.left(), layout->dy + layout->scale * ink.top()),
                     QPointF(layout->dx + layout->scale * ink.right(), layout->dy + layout->scale * ink.bottom()));
  const QRectF under = QRectF(0, 0, std::min(end, size.width()), size.height()) & drawn.toAlignedRect();
  if (under.isEmpty()) return;
  canvas.save();
  canvas.clipRect(under);
  canvas.saveLayer(under);
  paint(under);
  Paint fade = filled(Shader::linear({0, 0}, {end, 0},
                                     {Color(0x0F000000), Color(0x24000000), Color(0x8C000000), Color(0xFF000000)},
                                     {0, (layout->textRight - 140) / end, layout->textRight / end, 1}));
  fade.blend = Blend::destinationIn;
  canvas.drawRect(under, fade);
  canvas.restore();
  canvas.restore();
}

struct KeptScene {
  RevealScenePtr scene;
  QSizeF size;
  double pixelScale = 1;
  double t = 0;
  QRectF area;    // Where the scene draws.
  QImage pixels;  // Of that area, made when the same picture is painted a second time.
};

constexpr std::size_t kKeptScenes = 2;

// The pictures painted last, the latest first.
std::vector<KeptScene>& keptScenes() {
  static std::vector<KeptScene> kept;
  return kept;
}

bool onWholePixels(Canvas& canvas, QSizeF size) {
  const QTransform& device = canvas.painter().transform();
  if (device.type() > QTransform::TxScale) return false;
  const QPointF origin = device.map(QPointF(0, 0));
  const QSizeF pixels = size * canvas.pixelScale();
  const auto whole = [](double value) { return std::abs(value - std::round(value)) < 1e-6; };
  return device.m11() == device.m22() && whole(origin.x()) && whole(origin.y()) && whole(pixels.width()) &&
         whole(pixels.height());
}

}  // namespace

void RevealScenePainter::operator()(Canvas& canvas, QSizeF size) const {
  if (!scene) return;
  // The film scene's beam turns with every frame; any other scene's frames are all the same picture.
  if (!keepsPicture || scene->id() == RevealSceneId::film || !onWholePixels(canvas, size))
    return drawScene(*scene, t, canvas, size);
  std::vector<KeptScene>& kept = keptScenes();
  const double scale = canvas.pixelScale();
  const auto found = std::ranges::find_if(kept, [&](const KeptScene& entry) {
    return entry.size == size && entry.pixelScale == scale && entry.t == t && *entry.scene == *scene;
  });
  if (found == kept.end()) {
    kept.insert(kept.begin(), {scene, size, scale, t, {}, {}});
    if (kept.size() > kKeptScenes) kept.pop_back();
    return drawScene(*scene, t, canvas, size);
  }
  std::rotate(kept.begin(), found, found + 1);
  KeptScene& latest = kept.front();
  if (latest.pixels.isNull()) {
    // Only the part where the scene draws, on whole pixels: most scenes leave the side under the text empty.
    const std::optional<SceneLayout> layout = scene->sceneLayout(size);
    if (!layout) return;
    const QRectF ink = scene->inkBounds();
    const QRectF drawn(QPointF(layout->dx + layout->scale * ink.left(), layout->dy + layout->scale * ink.top()),
                       QPointF(layout->dx + layout->scale * ink.right(), layout->dy + layout->scale * ink.bottom()));
    const QRect pixels = QTransform::fromScale(scale, scale).mapRect(drawn & QRectF({0, 0}, size)).toAlignedRect() &
                         QRect(QPoint(0, 0), (size * scale).toSize());
    if (pixels.isEmpty()) return;
    latest.area = QRectF(QPointF(pixels.topLeft()) / scale, QSizeF(pixels.size()) / scale);
    latest.pixels = paintImage(latest.area.size(), scale, [&](Canvas& picture) {
      picture.translate(-latest.area.topLeft());
      drawScene(*scene, t, picture, size);
    });
  }
  canvas.drawImage(latest.pixels, latest.area, false);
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
  for (const Path& contour : contoursOf(path)) dashes.addPath(contour.dashes(dash, gap));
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

void KeptDrawing::draw(Canvas& canvas, const QRectF& bounds, const std::function<void(Canvas&)>& draw) {
  QPainter& painter = canvas.painter();
  const QTransform device = painter.transform();
  if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0) return draw(canvas);
  const double scale = device.m11();
  const QPointF origin = device.map(QPointF(0, 0));
  const QPoint whole(int(std::floor(origin.x())), int(std::floor(origin.y())));
  const QPointF phase = origin - QPointF(whole);
  if (!pixels_ || scale_ != scale || phase_ != phase) {
    scale_ = scale;
    phase_ = phase;
    area_ = QRectF(phase + bounds.topLeft() * scale, bounds.size() * scale).toAlignedRect();
    pixels_ = std::make_shared<QImage>(paintImage(area_.size(), 1, [&](Canvas& kept) {
      kept.translate(phase - QPointF(area_.topLeft()));
      kept.scale(scale);
      draw(kept);
    }));
  }
  painter.save();
  painter.resetTransform();
  painter.drawImage(whole + area_.topLeft(), *pixels_);
  painter.restore();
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
