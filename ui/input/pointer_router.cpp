#include "ui/input/pointer_router.h"

#include <QLineF>

#include <algorithm>

#include "ui/core/tree.h"
#include "ui/input/focus_manager.h"
#include "ui/input/input_target.h"

namespace tavi {
namespace {

constexpr double kDragSlop = 3;

QPointF toLocal(const Node& node, QPointF position) { return node.transformTo().inverted().map(position); }

bool holds(const std::vector<NodeRef>& nodes, const NodeRef& node) {
  return std::ranges::find(nodes, node.get(), &NodeRef::get) != nodes.end();
}

}  // namespace

std::vector<Node*> PointerRouter::nodesAt(QPointF position) const {
  std::vector<Node*> path;
  tree_.root().hitTest(position, path);
  return path;
}

PointerEvent PointerRouter::eventFor(const Node& node, QPointF position) const {
  PointerEvent event{.position = toLocal(node, position), .size = node.size(), .windowPosition = position};
  if (press_) {
    event.delta = event.position - toLocal(node, press_->last);
    event.clickCount = press_->clickCount;
    event.modifiers = press_->modifiers;
  }
  return event;
}

PointerRouter& PointerRouter::of(Tree& tree) { return tree.part<PointerRouter>(); }

void PointerRouter::press(QPointF position, Qt::KeyboardModifiers modifiers, int clickCount) {
  if (press_) release(press_->last);
  move(position);
  press_ = {.start = position, .last = position, .modifiers = modifiers, .clickCount = clickCount};
  const std::vector<Node*> path = nodesAt(position);
  for (Node* node : path) {
    const InputTarget* input = node->input();
    if (!input) continue;
    const QPointF local = toLocal(*node, position);
    if (!press_->tap && input->takesTap(local)) press_->tap = node;
    if (!press_->drag && input->takesDrag(local)) press_->drag = node;
  }
  FocusManager::of(tree_).pointerPressed(path.empty() ? nullptr : path.front(), static_cast<bool>(press_->tap));
  if (Node* node = press_->tap.get()) node->input()->tapDown(eventFor(*node, position));
}

void PointerRouter::move(QPointF position) {
  position_ = position;
  if (press_) continuePress(position);
  refreshHover();
  for (const NodeRef& node : std::vector(hovered_)) {
    if (node) node->input()->hoverMoved(eventFor(*node.get(), position));
  }
}

void PointerRouter::continuePress(QPointF position) {
  Node* node = press_->drag.get();
  if (!node) return;
  if (!press_->dragging) {
    if (QLineF(press_->start, position).length() < kDragSlop) return;
    press_->dragging = true;
    if (const NodeRef tap = std::exchange(press_->tap, {})) tap->input()->tapCancelled();
    node->input()->dragStart(eventFor(*node, press_->start));
  }
  const PointerEvent event = eventFor(*node, position);
  press_->last = position;
  node->input()->dragUpdate(event);
}

void PointerRouter::release(QPointF position) {
  if (!press_) return;
  const bool dragging = press_->dragging;
  Node* node = (dragging ? press_->drag : press_->tap).get();
  const PointerEvent event = node ? eventFor(*node, position) : PointerEvent();
  press_.reset();
  if (!node) return;
  if (dragging) return node->input()->dragEnd(event);
  const std::vector<Node*> path = nodesAt(position);
  std::ranges::find(path, node) != path.end() ? node->input()->tapUp(event) : node->input()->tapCancelled();
}

void PointerRouter::leave() {
  position_.reset();
  refreshHover();
}

void PointerRouter::scroll(QPointF position, QPointF distance) {
  for (Node* node : nodesAt(position)) {
    if (node->input() && node->input()->scrollBy(distance)) return;
  }
}

void PointerRouter::refreshHover() {
  std::vector<NodeRef> now;
  std::optional<Cursor> cursor;
  for (Node* node : position_ ? nodesAt(*position_) : std::vector<Node*>()) {
    if (!node->input()) continue;
    now.emplace_back(node);
    if (!cursor) cursor = node->input()->cursorAt(toLocal(*node, *position_));
  }
  const std::vector<NodeRef> before = std::exchange(hovered_, now);
  for (const NodeRef& node : before) {
    if (node && !holds(now, node)) node->input()->hoverChanged(false);
  }
  for (const NodeRef& node : now) {
    if (node && !holds(before, node)) node->input()->hoverChanged(true);
  }
  if (!press_ || !press_->dragging) tree_.host().showCursor(cursor.value_or(Qt::ArrowCursor));
}

}  // namespace tavi
