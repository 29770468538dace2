#include "ui/input/pointer.h"

#include <QKeyEvent>

#include "ui/core/state.h"
#include "ui/core/tree.h"
#include "ui/input/focus.h"
#include "ui/input/focus_manager.h"
#include "ui/input/focus_ring.h"
#include "ui/input/input_target.h"
#include "ui/paint/canvas.h"
#include "ui/style/control_style.h"

namespace tavi {
namespace {

void call(const PointerHandler& handler, const PointerEvent& event) {
  if (handler) handler(event);
}

class GestureNode final : public NodeOf<GestureDetector>, InputTarget {
  bool hitsSelf() const override { return true; }
  InputTarget* input() override { return this; }

  bool takesTap(QPointF) const override { return widget().onTap || widget().onTapDown; }
  void tapDown(const PointerEvent& event) override { call(widget().onTapDown, event); }
  void tapUp(const PointerEvent& event) override { call(widget().onTap, event); }

  bool takesDrag(QPointF) const override { return widget().onDragStart || widget().onDragUpdate || widget().onDragEnd; }
  void dragStart(const PointerEvent& event) override { call(widget().onDragStart, event); }
  void dragUpdate(const PointerEvent& event) override { call(widget().onDragUpdate, event); }
  void dragEnd(const PointerEvent& event) override { call(widget().onDragEnd, event); }

  void hoverChanged(bool inside) override {
    if (widget().onHover) widget().onHover(inside);
  }
  void hoverMoved(const PointerEvent& event) override { call(widget().onHoverMove, event); }
  std::optional<Cursor> cursorAt(QPointF) const override { return widget().cursor; }
};

class RadioGroupNode final : public NodeOf<RadioGroup, ProxyNode>, InputTarget {
 public:
  // The enabled radios of this group, in reading order; those of a group inside belong to that one.
  std::vector<Node*> radios() {
    std::vector<Node*> found;
    collect(*this, found);
    return found;
  }

  // The radio that Tab stops at.
  Node* entry() {
    const std::vector<Node*> all = radios();
    const auto chosen = std::ranges::find_if(all, [](Node* radio) { return radio->as<Pressable>()->checked == true; });
    return chosen != all.end() ? *chosen : all.empty() ? nullptr : all.front();
  }

 private:
  InputTarget* input() override { return this; }

  static void collect(Node& node, std::vector<Node*>& found) {
    for (const NodePtr& child : node.children()) {
      if (child->as<RadioGroup>()) continue;
      if (const Pressable* pressable = child->as<Pressable>();
          pressable && pressable->role == Role::radio && pressable->onPressed) {
        found.push_back(child.get());
      }
      collect(*child, found);
    }
  }

  bool keyPressed(QKeyEvent& event) override {
    int step = 0;
    if (event.key() == Qt::Key_Right || event.key() == Qt::Key_Down) step = 1;
    if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Up) step = -1;
    if (step == 0 || (event.modifiers() != Qt::NoModifier && event.modifiers() != Qt::KeypadModifier)) return false;
    const std::vector<Node*> all = radios();
    const auto at = std::ranges::find(all, FocusManager::of(tree()).focused());
    if (at == all.end()) return false;
    const auto count = std::ssize(all);
    Node* next = all[((at - all.begin() + step) % count + count) % count];
    FocusManager::of(tree()).focusByKeyboard(*next);
    next->input()->activate();
    return true;
  }
};

class PressableNode final : public NodeOf<Pressable>, InputTarget {
  void update(const Pressable* previous) override {
    if (!previous && widget().autofocus) FocusManager::of(tree()).autofocus(*this);
    FocusManager::of(tree()).attach(widget().focus, *this);
    if (hovered_ || pressed_ || FocusManager::of(tree()).showsRingOn(*this)) markNeedsPaint();
    setChild(widget().child);
  }

  void paint(const PaintPass& pass, QPointF origin) override {
    paintChildren(pass, origin);
    const QRectF box = pass.canvas.snapped({origin, size()});
    const int washes = isEnabled() ? hovered_ + pressed_ : 0;
    for (int i = 0; i < washes; ++i) {
      pass.canvas.drawRoundedRect(box, widget().radius, filled(widget().wash.value_or(ControlStyle::of(*this).hover)));
    }
    paintFocusRing(*this, pass.canvas, box, widget().radius);
  }

  QRectF ownInk() const override { return inflated(bounds(), kFocusRingReach); }
  bool hitsSelf() const override { return true; }
  InputTarget* input() override { return this; }

  std::optional<SemanticsInfo> semantics() const override {
    return SemanticsInfo{.role = widget().role,
                         .label = widget().label,
                         .value = widget().hint,
                         .checked = widget().checked,
                         .enabled = isEnabled(),
                         .takesNameFromChildren = true};
  }

  // A disabled control takes the tap too, so that it does not fall through to a row around it.
  bool takesTap(QPointF) const override { return true; }
  void tapDown(const PointerEvent&) override { change(pressed_, true); }
  void tapCancelled() override { change(pressed_, false); }
  void tapUp(const PointerEvent&) override {
    change(pressed_, false);
    activate();
  }

  void hoverChanged(bool inside) override { change(hovered_, inside); }
  std::optional<Cursor> cursorAt(QPointF) const override { return isEnabled() ? widget().cursor : Qt::ArrowCursor; }

  bool isTabStop() const override { return isEnabled() && widget().tabStop && isGroupEntry(); }

  // A radio of a group is reached through the group.
  bool isGroupEntry() const {
    if (widget().role != Role::radio) return true;
    for (Node* node = parent(); node; node = node->parent()) {
      if (auto* group = dynamic_cast<RadioGroupNode*>(node)) return group->entry() == this;
    }
    return true;
  }
  void focusChanged() override {
    markNeedsPaint();
    if (widget().focus) widget().focus->notifyListeners();
  }

  bool keyPressed(QKeyEvent& event) override {
    const bool presses = event.key() == Qt::Key_Space || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!presses || !FocusManager::of(tree()).hasFocus(*this)) return false;
    if (!event.isAutoRepeat()) activate();
    return true;
  }

  void activate() override {
    if (isEnabled()) widget().onPressed();
  }

  bool isEnabled() const { return static_cast<bool>(widget().onPressed); }

  void change(bool& flag, bool value) {
    flag = value;
    if (widget().wash != Color::transparent) markNeedsPaint();
  }

  bool hovered_ = false;
  bool pressed_ = false;
};

class HoverState final : public State<Hover> {
  Widget build(Context&) override {
    return widget().builder(hovered_) | GestureDetector{.onHover = [this](bool inside) { set(hovered_, inside); }};
  }

  bool hovered_ = false;
};

class IgnorePointerNode final : public NodeOf<IgnorePointer, ProxyNode> {
  bool hitTest(QPointF position, std::vector<Node*>& path) override {
    return !widget().ignoring && Node::hitTest(position, path);
  }
};

}  // namespace

NodePtr GestureDetector::createNode() { return std::make_unique<GestureNode>(); }

NodePtr Pressable::createNode() { return std::make_unique<PressableNode>(); }

NodePtr RadioGroup::createNode() { return std::make_unique<RadioGroupNode>(); }

Pressable onTap(Callback onPressed) { return {.onPressed = std::move(onPressed), .wash = Color::transparent}; }

StatePtr Hover::createState() { return std::make_unique<HoverState>(); }

NodePtr IgnorePointer::createNode() { return std::make_unique<IgnorePointerNode>(); }

}  // namespace tavi
