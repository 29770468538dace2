#pragma once

#include <QImage>
#include <QRegion>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "base/clock.h"
#include "base/notifier.h"
#include "ui/core/damage.h"
#include "ui/core/node.h"
#include "ui/core/ticker.h"

namespace tavi {

class Canvas;

// What a tree needs of the window, or the test, that shows it.
class TreeHost {
 public:
  virtual ~TreeHost() = default;

  // Asks for a call of `Tree::renderFrame` soon.
  virtual void scheduleFrame() {}
  virtual void showCursor(Qt::CursorShape) {}
  virtual void focusMoved() {}
  // The text or the cursor of the focused field has changed.
  virtual void editingChanged() {}
  // Asks for a screen reader to read out a message that has appeared.
  virtual void announce(Node&) {}
};

// What a folder above keeps once for each tree, such as the keyboard's focus or the pointer's router: made on first use
// by `Tree::part`, and ended after the tree's nodes.
class TreePart {
 public:
  virtual ~TreePart() = default;

  // After each round of build and layout in a frame.
  virtual void laidOut() {}
  // After each frame's paint.
  virtual void painted() {}
};

// A widget tree with the image that it is painted into. UI thread only.
class Tree {
 public:
  // Wraps each root, such as in the overlay that gives an app's routes their place.
  using Frame = Widget (*)(Widget root);

  // The clock and the host outlive the tree.
  Tree(Clock& clock, TreeHost& host, Frame frame);
  ~Tree();

  // Takes effect in the next frame.
  void setRoot(Widget widget);
  void resize(QSizeF size, double pixelRatio);

  bool wantsFrame() const { return frameRequested_ || !tickers_.empty(); }
  // How long the next frame may wait: none while something has changed or a ticker runs every frame, else until the
  // first of the tickers that keep to a step is due.
  Duration nextFrameIn() const;
  // Whether something waits for a frame, running animations apart.
  bool hasChanges() const;
  // Advances the animations, brings what is dirty up to date, and gives the part of `surface` that was painted.
  QRegion renderFrame();
  const QImage& surface() const { return surface_; }

  Node& root() const { return *root_; }
  QSizeF size() const { return size_; }
  double pixelRatio() const { return pixelRatio_; }
  const ChangeNotifier& resized() const { return resized_; }
  Clock& clock() const { return clock_; }
  // The time that animations run on. Unlike the clock it never goes back.
  Duration animationTime();
  TreeHost& host() const { return host_; }
  // The tree's one `T`, made from the tree on first use.
  template <std::derived_from<TreePart> T>
  T& part() {
    for (const std::unique_ptr<TreePart>& part : parts_) {
      const TreePart& made = *part;
      if (typeid(made) == typeid(T)) return static_cast<T&>(*part);
    }
    return static_cast<T&>(*parts_.emplace_back(std::make_unique<T>(*this)));
  }

  void requestFrame();
  // Counts the nodes built so far. What a node's description says (its texts, names and states) changes only with a
  // build, so a frame that leaves it where it was changed nothing of that anywhere.
  std::uint64_t builds() const { return builds_; }
  // Dropped if `owner` leaves the tree first.
  void afterFrame(Node& owner, Callback callback);

  // Has `paint` draw `owner`'s picture into the surface on another thread while the frame is built, as the first thing
  // painted into a surface not painted before. The frame paints it itself if no thread has begun, and waits for one
  // that has. Once for each surface.
  void paintAhead(const Node& owner, std::function<void(Canvas&)> paint);
  // Whether `owner`'s picture was painted ahead into what `canvas` draws on, and `rect` covers all of it with nothing
  // drawn yet: then the picture is there already. Answers once.
  bool takePaintedAhead(const Node& owner, const Canvas& canvas, const QRectF& rect);
  // How many pictures painted ahead were there already.
  int takenAhead() const { return takenAhead_; }

 private:
  friend class Node;
  friend class Ticker;

  struct PaintingAhead;

  struct FrameCallback {
    NodeRef owner;
    Callback run;
  };

  bool isDirty() const;
  // Where nothing has begun the picture painted ahead, `paint` says whether to paint it now or leave it out.
  void waitForPaintAhead(bool paint);
  void tick();
  void buildAndLayOut();
  QRegion paintDamage();

  Clock& clock_;
  TreeHost& host_;
  DateTime lastRead_ = clock_.now();
  Duration animationTime_{};
  QSizeF size_{0, 0};
  double pixelRatio_ = 1;
  ChangeNotifier resized_;
  QImage surface_;
  // Whether nothing has been painted into the surface since it was made.
  bool freshSurface_ = false;
  const Node* paintedAhead_ = nullptr;
  std::unique_ptr<PaintingAhead> paintingAhead_;
  std::unique_ptr<PaintingAhead> spentAhead_;  // Its thread may still be to end.
  int takenAhead_ = 0;
  Damage damage_;
  Frame frame_;
  std::vector<std::unique_ptr<TreePart>> parts_;
  std::vector<Ticker*> tickers_;
  std::vector<FrameCallback> frameCallbacks_;
  std::optional<Widget> nextRoot_;
  std::uint64_t builds_ = 0;
  bool frameRequested_ = false;
  bool inFrame_ = false;
  NodePtr root_;
};

}  // namespace tavi
