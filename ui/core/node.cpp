#include "ui/core/node.h"

#include <QHash>

#include <algorithm>
#include <map>

#include "ui/core/component_nodes.h"
#include "ui/core/damage.h"
#include "ui/core/tree.h"

namespace tavi {
namespace {

size_t identityOf(const Widget& widget, size_t position) {
  const QString* key = widget.key();
  return key ? qHash(*key) : position;
}

// A position counts the empty widgets too, and a run as one, so that siblings keep their state as those come and go.
template <class Slot>
void flatten(const Widgets& widgets, size_t seed, std::vector<Slot>& slots) {
  for (size_t i = 0; i < widgets.size(); ++i) {
    const size_t position = qHashMulti(seed, i);
    if (const Widgets* run = widgets[i].run()) {
      flatten(*run, position, slots);
    } else if (widgets[i]) {
      slots.push_back({&widgets[i], identityOf(widgets[i], position)});
    }
  }
}

QTransform translation(QPointF by) { return QTransform::fromTranslate(by.x(), by.y()); }

}  // namespace

NodeRef::NodeRef(Node* node) {
  if (!node) return;
  if (!node->self_) node->self_ = std::make_shared<Node*>(node);
  slot_ = node->self_;
}

Node::~Node() = default;

bool Node::amountsToNothing() const { return isTransparent() && (!child() || child()->amountsToNothing()); }

bool Node::paintsOpaquely(const QRectF& area) const {
  return isTransparent() && children_.size() == 1 && !childTransform() &&
         child()->paintsOpaquely(area.translated(-child()->offset()));
}

bool Node::isWithin(const Node& ancestor) const {
  for (const Node* node = this; node; node = node->parent_) {
    if (node == &ancestor) return true;
  }
  return false;
}

Node* Node::findFirst(const std::function<bool(Node&)>& matches) {
  if (matches(*this)) return this;
  for (const NodePtr& child : children_) {
    if (Node* found = child->findFirst(matches)) return found;
  }
  return nullptr;
}

NodePtr Node::inflate(const Widget& widget) {
  if (widget.kind()->createNode) return widget.kind()->createNode();
  if (widget.kind()->createState) return std::make_unique<StatefulNode>();
  return std::make_unique<StatelessNode>();
}

void Node::mount(Tree& tree, Node* parent, const Widget& widget) {
  tree_ = &tree;
  parent_ = parent;
  if (parent) provider_ = parent->provided() ? parent : parent->provider_;
  widget_ = widget;
  runRebuild(nullptr);
}

void Node::unmount() {
  for (const NodePtr& child : std::exchange(children_, {})) child->unmount();
  watched_.clear();
  dispose();
  if (self_) *self_ = nullptr;
}

void Node::replaceDescription(const Widget& widget) {
  if (widget.isSameAs(widget_)) return flushBuild();
  const Widget previous = std::exchange(widget_, widget);
  runRebuild(previous.description());
}

void Node::runRebuild(const void* previous) {
  ++tree_->builds_;
  needsBuild_ = false;
  watched_.clear();
  rebuild(previous);
}

void Node::flushBuild() {
  if (needsBuild_) runRebuild(widget_.description());
  if (!std::exchange(descendantNeedsBuild_, false)) return;
  for (const NodePtr& child : children_) child->flushBuild();
}

void Node::setChild(const Widget& widget) {
  if (!widget) return setChildren(std::vector<Slot>{});
  setChildren({Slot{&widget, identityOf(widget, 0)}});
}

void Node::setChildren(const Widgets& widgets) {
  std::vector<Slot> slots;
  slots.reserve(widgets.size());
  flatten(widgets, 1, slots);
  setChildren(slots);
}

void Node::setChildren(const std::vector<Slot>& slots) {
  reconciling_ = true;
  const auto fits = [](const NodePtr& node, const Slot& slot) {
    return node && node->identity_ == slot.identity && node->widget_.kind() == slot.widget->kind();
  };
  if (std::ranges::equal(children_, slots, fits)) {
    for (size_t i = 0; i < slots.size(); ++i) children_[i]->replaceDescription(*slots[i].widget);
    reconciling_ = false;
    return;
  }

  std::vector<NodePtr> old = std::exchange(children_, {});
  std::multimap<size_t, size_t> oldByIdentity;
  for (size_t i = 0; i < old.size(); ++i) oldByIdentity.emplace(old[i]->identity_, i);
  std::vector<NodePtr> kept(slots.size());
  size_t lastKept = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    auto [candidate, end] = oldByIdentity.equal_range(slots[i].identity);
    while (candidate != end && !fits(old[candidate->second], slots[i])) ++candidate;
    if (candidate == end) continue;
    kept[i] = std::move(old[candidate->second]);
    if (candidate->second < std::exchange(lastKept, candidate->second)) markNeedsPaint();
  }
  for (NodePtr& leftOver : old) {
    if (!leftOver) continue;
    vacated_ |= leftOver->ink_.translated(leftOver->settledBox_.topLeft());
    std::exchange(leftOver, nullptr)->unmount();
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const bool isNew = !kept[i];
    Node& child = *children_.emplace_back(isNew ? inflate(*slots[i].widget) : std::move(kept[i]));
    child.identity_ = slots[i].identity;
    isNew ? child.mount(*tree_, this, *slots[i].widget) : child.replaceDescription(*slots[i].widget);
  }
  markNeedsLayout();
  reconciling_ = false;
}

void Node::markNeedsBuild() {
  if (std::exchange(needsBuild_, true)) return;
  for (Node* node = parent_; node; node = node->parent_) node->descendantNeedsBuild_ = true;
  tree_->requestFrame();
}

void Node::markDescendantsForBuild() {
  descendantNeedsBuild_ = true;
  for (const NodePtr& child : children_) {
    child->needsBuild_ = true;
    child->markDescendantsForBuild();
  }
}

void Node::markNeedsLayout() {
  // A node that builds its children during its layout goes on to lay them out.
  for (Node* node = this; node && !node->needsLayout_ && !(node->inLayout_ && node->reconciling_);
       node = node->parent_) {
    node->needsLayout_ = true;
  }
  tree_->requestFrame();
}

void Node::markNeedsPaint() {
  needsPaint_ = true;
  markUnsettled();
  tree_->requestFrame();
}

void Node::markUnsettled() {
  unsettled_ = true;
  for (Node* node = parent_; node && !node->unsettled_; node = node->parent_) node->unsettled_ = true;
}

QSizeF Node::layout(const Constraints& constraints) {
  if (!needsLayout_ && constraints == constraints_) return size_;
  constraints_ = constraints;
  needsLayout_ = false;
  inLayout_ = true;
  size_ = constraints.constrain(performLayout(constraints));
  inLayout_ = false;
  laidOut_ = true;
  markUnsettled();
  return size_;
}

QSizeF Node::performLayout(const Constraints& constraints) {
  return child() ? child()->layout(constraints) : constraints.constrain({0, 0});
}

std::optional<double> Node::baseline() const {
  for (const NodePtr& child : children_) {
    if (const auto found = child->baseline()) return child->transformTo(this).map(QPointF(0, *found)).y();
  }
  return std::nullopt;
}

QTransform Node::transformTo(const Node* ancestor) const {
  QTransform transform;
  for (const Node* node = this; node != ancestor && node->parent_; node = node->parent_) {
    transform *= translation(node->offset_);
    if (const auto applied = node->parent_->childTransform()) transform *= *applied;
  }
  return transform;
}

QRectF Node::visibleRect() const {
  QRectF visible = rect();
  for (const Node* node = parent_; node; node = node->parent_) {
    if (node->clipsChildren() || !node->parent_) visible &= node->rect();
  }
  return visible;
}

void Node::settle(Damage* damage, const QTransform& parentToWindow, const QRectF& clip) {
  const QRectF box(offset_, size_);
  if (!unsettled_ && box == settledBox_) return;
  const bool repaintsWhole = needsPaint_ || box != settledBox_ || repaintsAsWhole();
  const QRectF oldInk = ink_.translated(settledBox_.topLeft());

  if (unsettled_) {
    const QTransform toWindow = translation(offset_) * parentToWindow;
    const std::optional<QTransform> applied = childTransform();
    const QRectF childClip = clipsChildren() ? clip & toWindow.mapRect(bounds()) : clip;
    Damage* childDamage = repaintsWhole ? nullptr : damage;
    const QTransform childrenToWindow = applied ? *applied * toWindow : toWindow;
    const QRectF vacated = std::exchange(vacated_, {});
    if (childDamage) childDamage->add((childrenToWindow.mapRect(vacated) & childClip).toAlignedRect());
    QRectF childInk;
    for (const NodePtr& child : children_) {
      child->settle(childDamage, childrenToWindow, childClip);
      childInk |= child->ink_.translated(child->offset_);
    }
    if (applied) childInk = applied->mapRect(childInk);
    ink_ = ownInk() | (clipsChildren() ? childInk & bounds() : childInk);
    contentChanged();
  }

  if (repaintsWhole && damage) {
    damage->add((parentToWindow.mapRect(oldInk) & clip).toAlignedRect());
    damage->add((parentToWindow.mapRect(ink_.translated(offset_)) & clip).toAlignedRect());
  }
  settledBox_ = box;
  needsPaint_ = unsettled_ = false;
}

void Node::paint(const PaintPass& pass, QPointF origin) { paintChildren(pass, origin); }

void Node::paintChildren(const PaintPass& pass, QPointF origin) {
  const auto paintEach = [this](const PaintPass& within, QPointF from) {
    for (const NodePtr& child : children_) {
      const QPointF at = from + child->offset_;
      if (child->ink_.translated(at).intersects(within.visible)) child->paint(within, at);
    }
  };
  const std::optional<QTransform> applied = childTransform();
  if (!applied && !clipsChildren()) return paintEach(pass, origin);
  if (applied && !applied->isInvertible()) return;

  ClipStack& clips = pass.clips;
  clips.save();
  if (clipsChildren()) clips.clipRect({origin, size_});
  if (applied) clips.transform(*applied * translation(origin));
  paintEach({pass, clips.clipBounds()}, applied ? QPointF() : origin);
  clips.restore();
}

bool Node::hitTest(QPointF position, std::vector<Node*>& path) {
  const bool inside = bounds().contains(position);
  if (!inside && (clipsChildren() || !ink_.contains(position))) return false;
  const std::optional<QTransform> applied = childTransform();
  const QPointF local = applied ? applied->inverted().map(position) : position;
  const auto hitsChild = [&](const NodePtr& child) { return child->hitTest(local - child->offset_, path); };
  if (!std::any_of(children_.rbegin(), children_.rend(), hitsChild) && !(inside && hitsSelf())) return false;
  path.push_back(this);
  return true;
}

}  // namespace tavi
