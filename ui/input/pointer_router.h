#pragma once

#include <optional>
#include <vector>

#include "ui/core/node_ref.h"
#include "ui/core/tree.h"
#include "ui/input/pointer.h"

namespace tavi {

// Turns a window's pointer events into taps, drags, hovering and scrolling. Positions are in the window.
class PointerRouter final : public TreePart {
 public:
  explicit PointerRouter(Tree& tree) : tree_(tree) {}
  static PointerRouter& of(Tree& tree);

  void press(QPointF position, Qt::KeyboardModifiers modifiers = {}, int clickCount = 1);
  void move(QPointF position);
  void release(QPointF position);
  void leave();
  void scroll(QPointF position, QPointF distance);
  // Finds out what has moved under a resting pointer.
  void refreshHover();
  void painted() override { refreshHover(); }

  // Innermost first.
  std::vector<Node*> nodesAt(QPointF position) const;

 private:
  struct Press {
    QPointF start;
    QPointF last;
    Qt::KeyboardModifiers modifiers;
    int clickCount = 1;
    NodeRef tap;
    NodeRef drag;
    bool dragging = false;
  };

  PointerEvent eventFor(const Node& node, QPointF position) const;
  void continuePress(QPointF position);

  Tree& tree_;
  std::optional<QPointF> position_;
  std::optional<Press> press_;
  std::vector<NodeRef> hovered_;
};

}  // namespace tavi
