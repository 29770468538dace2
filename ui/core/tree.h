#pragma once

#include <QRegion>

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "base/clock.h"
#include "base/notifier.h"
#include "ui/core/damage.h"
#include "ui/core/node.h"
#include "ui/core/ticker.h"

class QImage;

namespace tavi {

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

// The part that holds a tree's surface, the image it is painted into, and paints each frame there: the folder with the
// canvas hands it in (`SurfacePainter`, ui/paint/surface_painter.h).
class TreePainter : public TreePart {
 public:
  virtual const QImage& surface() const = 0;
  // Makes the surface anew, `pixels` big, with nothing painted into it.
  virtual void resize(QSize pixels) = 0;
  // Paints what `root` draws into the `damaged` rects, in the surface's pixels.
  virtual void paint(Node& root, std::span<const QRect> damaged) = 0;
  // After each frame, painted or failed before its paint, and as the tree goes.
  virtual void frameEnded() {}

 protected:
  static void paintNodes(Node& root, const PaintPass& pass) { root.paint(pass, {}); }
};

// A widget tree with the image that it is painted into. UI thread only.
class Tree {
 public:
  // Wraps each root, such as in the overlay that gives an app's routes their place.
  using Frame = Widget (*)(Widget root);
  // Makes the tree's painter, as one of its parts.
  using MakePainter = TreePainter& (*)(Tree& tree);

  // The clock and the host outlive the tree.
  Tree(Clock& clock, TreeHost& host, Frame frame, MakePainter painter);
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
  const QImage& surface() const { return painter_->surface(); }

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

 private:
  friend class Node;
  friend class Ticker;

  struct FrameCallback {
    NodeRef owner;
    Callback run;
  };

  bool isDirty() const;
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
  Damage damage_;
  Frame frame_;
  std::vector<std::unique_ptr<TreePart>> parts_;
  TreePainter* painter_ = nullptr;
  std::vector<Ticker*> tickers_;
  std::vector<FrameCallback> frameCallbacks_;
  std::optional<Widget> nextRoot_;
  std::uint64_t builds_ = 0;
  bool frameRequested_ = false;
  bool inFrame_ = false;
  NodePtr root_;
};

}  // namespace tavi
