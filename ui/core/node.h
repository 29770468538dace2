#pragma once

#include <QTransform>

#include <optional>
#include <vector>

#include "ui/core/context.h"
#include "ui/core/node_ref.h"
#include "ui/core/paint_pass.h"
#include "ui/core/semantics_info.h"
#include "ui/core/widget.h"

namespace tavi {

class Damage;
class InputTarget;
class Tree;
class TreePainter;

// A widget's living counterpart: it holds the description, the children made from it, and its place and size.
// Views never meet nodes; a new primitive widget derives one from `NodeOf`. Each node is owned by its parent.
//
// A frame takes dirty nodes through four steps: `flushBuild`, `layout`, `settle` (which finds what to repaint) and
// `paint`. Handlers only mark nodes dirty, so none is destroyed while its handler runs.
class Node : public Context {
 public:
  virtual ~Node();

  Tree& tree() const { return *tree_; }
  Node* parent() const { return parent_; }
  const std::vector<NodePtr>& children() const { return children_; }
  Node* child() const { return children_.empty() ? nullptr : children_.front().get(); }
  const Widget& description() const { return widget_; }
  // What tells it from its siblings across rebuilds.
  size_t identity() const { return identity_; }

  // The description, if it is a `T`.
  template <PrimitiveDescription T>
  const T* as() const {
    return widget_.kind()->createNode == &T::createNode ? static_cast<const T*>(widget_.description()) : nullptr;
  }
  // The `T` that this node amounts to, seen through components, keys and providers.
  template <PrimitiveDescription T>
  const T* amountsTo() const {
    const Node* node = this;
    while (node && !node->as<T>() && node->isTransparent()) node = node->child();
    return node ? node->as<T>() : nullptr;
  }
  // Whether it is only wrapping around nothing, and so takes no gap in a row or column.
  virtual bool amountsToNothing() const;
  bool isWithin(const Node& ancestor) const;
  // The first node here or below, in reading order, that `matches`.
  Node* findFirst(const std::function<bool(Node&)>& matches);

  void markNeedsBuild();
  void markNeedsLayout();
  void markNeedsPaint();

  QSizeF layout(const Constraints& constraints);
  bool isLaidOut() const { return laidOut_; }
  QSizeF size() const { return size_; }
  QRectF bounds() const { return {{0, 0}, size_}; }
  // In the parent's coordinates, before the parent's `childTransform`.
  QPointF offset() const { return offset_; }
  void setOffset(QPointF offset) { offset_ = offset; }
  // From the top to the baseline of the first text inside.
  virtual std::optional<double> baseline() const;
  // By how much its children did not fit.
  virtual double overflow() const { return 0; }
  // From this node's coordinates to those of `ancestor`, or of the window.
  QTransform transformTo(const Node* ancestor = nullptr) const;
  // The part of its box in the window that no ancestor clips away.
  QRectF visibleRect() const;

  // Appends the nodes under `position`, innermost first.
  virtual bool hitTest(QPointF position, std::vector<Node*>& path);
  virtual InputTarget* input() { return nullptr; }
  virtual std::optional<SemanticsInfo> semantics() const { return std::nullopt; }
  // The message of a tooltip, which screen readers take as the name of what it is around where that has none.
  virtual std::optional<QString> tooltip() const { return std::nullopt; }
  // Whether the keyboard and screen readers can get to the child with this index.
  virtual bool reaches(size_t /*child*/) const { return true; }
  // Scrolls so that `target`, a node below, shows.
  virtual void reveal(const Node& /*target*/, const RevealOptions&) {}
  // Whether its painting alone covers `area`, in its own coordinates and on whole pixels of the window, with opaque
  // colour, so that nothing painted there before can show through. A node that only passes its child on asks it.
  virtual bool paintsOpaquely(const QRectF& area) const;

 protected:
  // Brings the node up to date with its description. `previous` is null the first time, and is the description itself
  // when only something inherited or watched has changed.
  virtual void rebuild(const void* previous) = 0;
  // Runs as the node leaves the tree, after its children have.
  virtual void dispose() {}
  // Lays out and places the children; the result is brought within the constraints.
  virtual QSizeF performLayout(const Constraints& constraints);
  virtual void paint(const PaintPass& pass, QPointF origin);

  // Whether it only passes its child on, so that the parent may look through it.
  virtual bool isTransparent() const { return false; }
  virtual bool hitsSelf() const { return false; }
  virtual bool clipsChildren() const { return false; }
  virtual std::optional<QTransform> childTransform() const { return std::nullopt; }
  // Where it draws or takes input, children apart.
  virtual QRectF ownInk() const { return hitsSelf() ? bounds() : QRectF(); }
  // Something here or below will look different in this frame.
  virtual void contentChanged() {}
  // Whether a change anywhere below shows all over it.
  virtual bool repaintsAsWhole() const { return false; }
  virtual const Provider* provided() const { return nullptr; }

  void setChild(const Widget& widget);
  // Keeps each child whose type and key, or failing a key whose position, is still there.
  void setChildren(const Widgets& widgets);
  // For nodes that tell their children apart themselves: keeps each child whose type and identity is still there.
  struct Slot {
    const Widget* widget;
    size_t identity;
  };
  void setChildren(const std::vector<Slot>& slots);
  void markDescendantsForBuild();
  // Drops the requests for a rebuild made so far, for a node that is about to build.
  void clearNeedsBuild() { needsBuild_ = false; }

  void paintChildren(const PaintPass& pass, QPointF origin);
  QRectF ink() const { return ink_; }

 private:
  friend class Context;
  friend class NodeRef;
  friend class Tree;
  friend class TreePainter;

  static NodePtr inflate(const Widget& widget);
  void mount(Tree& tree, Node* parent, const Widget& widget);
  void unmount();
  void replaceDescription(const Widget& widget);
  void runRebuild(const void* previous);
  void flushBuild();
  void settle(Damage* damage, const QTransform& parentToWindow, const QRectF& clip);
  void markUnsettled();

  Tree* tree_ = nullptr;
  Node* parent_ = nullptr;
  // The nearest ancestor that provides a value.
  const Node* provider_ = nullptr;
  Widget widget_;
  size_t identity_ = 0;
  std::vector<NodePtr> children_;
  std::vector<Subscription> watched_;
  std::shared_ptr<Node*> self_;

  Constraints constraints_;
  QSizeF size_{0, 0};
  QPointF offset_;
  // Where it and its children draw, and its box in the parent, as of the last frame.
  QRectF ink_;
  QRectF settledBox_;
  // Where the children that have gone since then drew.
  QRectF vacated_;

  bool needsBuild_ = false;
  bool descendantNeedsBuild_ = false;
  bool needsLayout_ = true;
  bool needsPaint_ = true;
  bool unsettled_ = true;
  bool laidOut_ = false;
  bool inLayout_ = false;
  bool reconciling_ = false;
};

// A node that a parent's layout looks through.
class ProxyNode : public Node {
 protected:
  bool isTransparent() const override { return true; }
};

// The node of the primitive widget `Description`. By default it keeps the description's `child` or `children`.
template <class Description, class Base = Node>
class NodeOf : public Base {
 protected:
  const Description& widget() const { return *static_cast<const Description*>(this->description().description()); }

  // See `Node::rebuild`. A layout follows in any case; a node whose look has changed calls `markNeedsPaint`.
  virtual void update(const Description* /*previous*/) {
    if constexpr (requires { widget().child; }) {
      this->setChild(widget().child);
    } else if constexpr (requires { widget().children; }) {
      this->setChildren(widget().children);
    }
  }

 private:
  void rebuild(const void* previous) final {
    update(static_cast<const Description*>(previous));
    this->markNeedsLayout();
  }
};

}  // namespace tavi
