#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/model/reveal_scene.h"
#include "ui/core/widget.h"
#include "ui/paint/canvas.h"

class QString;

namespace tavi {
class AnimationController;
}

// The pictures of the first-run reveal film. Each moment's picture is a `RevealScene`: an immutable value drawn on a
// design canvas of 1280 by 800 units and fitted into a view of any size, its subject kept clear of the film's text
// column on the left. The film and its share cards paint them; nothing here moves but the film scene's beam.
namespace tavi {

inline constexpr QSizeF kSceneCanvas{1280, 800};

// The scenes' own colours. They are the same in both themes: every scene stands on a dark ground of its own.
inline constexpr Color sceneInk{0xFFECECEF};
inline constexpr Color sceneAmber{0xFFFFAE00};
inline constexpr Color sceneSlate{0xFF6C6C75};
inline constexpr Color sceneAccent{0xFF4C7DFF};
inline constexpr Color sceneNight{0xFF020210};
inline constexpr Color sceneMist{0xFFA6A6AE};
inline constexpr Color scenePlum{0xFF27213B};
inline constexpr Color sceneDusk{0xFF1F1B32};
inline constexpr Color sceneCobalt{0xFF2E5BFF};
inline constexpr Color sceneFlare{0xFFF05407};

// How the design canvas lies in a view: a design point (x, y) is drawn at (dx + scale·x, dy + scale·y).
struct SceneLayout {
  double scale = 1;
  double dx = 0;
  double dy = 0;
  QSizeF size;
  double textRight = 0;  // Where the text column ends; 0 when the scene covers the view.

  bool operator==(const SceneLayout&) const = default;
};

struct SceneFitOptions {
  double textColumnWidth = 640;
  double topFraction = 0;   // Of the view's height, where the band for the subject starts.
  bool edgeToEdge = false;  // No side margin.
  double minScale = 0;
  std::optional<double> anchorY;  // This design height keeps its share of the view's height.
};

// Covers the view when there is no focus rectangle. Otherwise fits `focus` into the band right of the text column and
// above `bottomFraction` of the height; nothing when the band is under 100 units either way or the scale is below the
// minimum.
std::optional<SceneLayout> computeSceneLayout(QSizeF size, const std::optional<QRectF>& focus, double bottomFraction,
                                              const SceneFitOptions& options = {});

// What a scene is painted for: the part of the design canvas that is on screen, so that bands and ground can run to
// the view's edges, and the value of the view's animation (0 at rest).
struct SceneFrame {
  QRectF visibleRect{{0, 0}, kSceneCanvas};
  double t = 0;
};

class RevealScene {
 public:
  virtual ~RevealScene() = default;

  virtual RevealSceneId id() const = 0;
  // The scene's data, flattened; lists lead with their length. Two scenes are equal when ids and props are.
  virtual std::vector<double> sceneProps() const { return {}; }
  // Draws in design units on a canvas that is already transformed.
  virtual void paintScene(Canvas& canvas, const SceneFrame& frame) const = 0;
  virtual std::optional<SceneLayout> sceneLayout(QSizeF size) const;

  QString sceneId() const;
  // The part of the drawing that must stay in view beside the text; nothing for a scene that covers the view.
  std::optional<QRectF> focusRect() const;
  SceneFitOptions fitOptions() const;
  // Where all of its drawing lies, in design units; open on a side where it runs to the view's edge.
  QRectF inkBounds() const;

  bool operator==(const RevealScene& other) const;
};

using RevealScenePtr = std::shared_ptr<const RevealScene>;

// Paints a scene over a whole box: fitted by its layout, clipped, and faded under the text column. Draws nothing where
// the scene finds no layout. A scene is a still picture (but for the film scene's beam): the last two painted twice
// at the same size are kept as pixels, so that the film's frames over them copy a picture rather than draw it again.
struct RevealScenePainter {
  RevealScenePtr scene;
  double t = 0;
  bool keepsPicture = true;

  void operator()(Canvas& canvas, QSizeF size) const;
};

// A scene filling the room its parent gives, keyed "reveal-scene-" + its id. With an animation, the film scene's
// beam follows it.
struct RevealSceneView {
  RevealScenePtr scene;
  const AnimationController* animation = nullptr;

  Widget build(Context& context) const;
};

// A scene at rest in a small box: a covering scene fills it, any other is fitted whole with a tenth of the box's
// shorter side around it, centred. For the share sheet's thumbnails.
void paintSceneThumbnail(const RevealScene& scene, Canvas& canvas, QSizeF size);

// Drawing in design units.
Paint sceneFill(Color color, double alpha = 1);
Paint sceneStroke(Color color, double width, bool roundCap = false, double alpha = 1);
// x, y, r, … ; a triple that is not whole is left out.
void drawDots(Canvas& canvas, const Paint& paint, const std::vector<double>& values);
// x1, y1, x2, y2, … ; the same.
void drawSegments(Canvas& canvas, const Paint& paint, const std::vector<double>& values);
// The pieces [d, d + dash] of each contour, every dash + gap from its start.
Path dashPath(const Path& path, double dash, double gap);
QRectF sceneRect(double x, double y, double width, double height);
void drawRoundedRect(Canvas& canvas, double x, double y, double width, double height, double radius,
                     const Paint& paint);
void withRotation(Canvas& canvas, double degrees, double cx, double cy, const std::function<void()>& draw);

// A path in the terms of SVG's absolute M, L, C, S and Z.
class ScenePathBuilder {
 public:
  ScenePathBuilder& moveTo(double x, double y);
  ScenePathBuilder& lineTo(double x, double y);
  ScenePathBuilder& cubicTo(double x1, double y1, double x2, double y2, double x, double y);
  // The first control point is the last one mirrored about the current point.
  ScenePathBuilder& smoothCubicTo(double x2, double y2, double x, double y);
  ScenePathBuilder& close();
  const Path& path() const { return path_; }

 private:
  Path path_;
  QPointF control_;
  QPointF current_;
};

}  // namespace tavi
