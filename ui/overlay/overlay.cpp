#include "ui/overlay/overlay.h"

#include <QKeyEvent>

#include <algorithm>
#include <span>

#include "ui/core/tree.h"
#include "ui/decoration/box.h"
#include "ui/input/focus_manager.h"
#include "ui/input/input_target.h"
#include "ui/layout/flex.h"
#include "ui/overlay/overlay_node.h"
#include "ui/style/control_style.h"

namespace tavi {
namespace {

class ModalNode final : public NodeOf<Modal>, InputTarget {
  void update(const Modal* previous) override {
    const bool wasActive = previous && previous->active;
    if (widget().active && !wasActive) {
      FocusManager::of(tree()).trap(*this);
      // Unless something inside asks for the focus, the first control takes it.
      FocusManager::of(tree()).autofocus(*this);
    }
    if (!widget().active && wasActive) FocusManager::of(tree()).release(*this);
    setChild(widget().child);
  }

  void dispose() override { FocusManager::of(tree()).release(*this); }

  bool hitTest(QPointF position, std::vector<Node*>& path) override {
    return widget().active && Node::hitTest(position, path);
  }

  std::optional<SemanticsInfo> semantics() const override {
    return SemanticsInfo{.role = Role::dialog, .label = widget().label};
  }

  InputTarget* input() override { return this; }
  bool scrollBy(QPointF) override { return true; }

  bool keyPressed(QKeyEvent& event) override {
    if (event.key() != Qt::Key_Escape) return false;
    if (widget().onEscape) widget().onEscape();
    return true;
  }
};

}  // namespace

OverlayNode& OverlayNode::of(const Context& context) {
  Node* node = static_cast<const Node&>(context).parent();
  while (!node->as<Overlay>()) node = node->parent();
  return static_cast<OverlayNode&>(*node);
}

void OverlayNode::put(LayerId id, Kind kind, Widget widget) {
  if (const auto found = std::ranges::find(layers_, id, &Layer::id); found != layers_.end()) {
    found->widget = std::move(widget);
  } else {
    const auto above = kind == Kind::note ? layers_.end() : std::ranges::find(layers_, Kind::note, &Layer::kind);
    layers_.insert(above, {id, kind, std::move(widget)});
  }
  markNeedsBuild();
}

void OverlayNode::markLeaving(LayerId id) {
  if (const auto found = std::ranges::find(layers_, id, &Layer::id); found != layers_.end())
    found->kind = Kind::leaving;
  markNeedsBuild();
}

void OverlayNode::remove(LayerId id) {
  if (std::erase_if(layers_, [id](const Layer& layer) { return layer.id == id; }) > 0) markNeedsBuild();
}

bool OverlayNode::hasRouteOver(const Node& child) const {
  const auto own = std::ranges::find(layers_, child.identity(), &Layer::id);
  return std::ranges::find(own == layers_.end() ? layers_.begin() : own + 1, layers_.end(), Kind::route,
                           &Layer::kind) != layers_.end();
}

void OverlayNode::update(const Overlay*) {
  // A copy, because building a layer may add or remove others.
  const std::vector<Layer> layers = layers_;
  const Widget page = widget().child ? widget().child : Gap{};
  std::vector<Slot> slots{{&page, page.key() ? qHash(*page.key()) : 0}};
  builtKinds_ = {Kind::route};
  for (const Layer& layer : layers) {
    slots.push_back({&layer.widget, layer.id});
    builtKinds_.push_back(layer.kind);
  }
  setChildren(slots);
}

QSizeF OverlayNode::performLayout(const Constraints& constraints) {
  const QSizeF size = child()->layout(Constraints::tight({kUnbounded, kUnbounded}).within(constraints));
  for (size_t i = 1; i < children().size(); ++i) children()[i]->layout(Constraints::tight(size));
  return size;
}

// The page is painted first, under every layer.
bool OverlayNode::paintsOpaquely(const QRectF& area) const {
  return child() && bounds().contains(area) && child()->paintsOpaquely(area.translated(-child()->offset()));
}

bool OverlayNode::reaches(size_t child) const {
  const auto shutsOut = [](Kind kind) { return kind == Kind::route || kind == Kind::popover; };
  return builtKinds_[child] != Kind::leaving &&
         std::ranges::none_of(std::span(builtKinds_).subspan(child + 1), shutsOut);
}

bool isCoveredByRoute(const Context& context) {
  for (const Node* node = &static_cast<const Node&>(context); node->parent(); node = node->parent()) {
    if (node->parent()->as<Overlay>() && static_cast<const OverlayNode*>(node->parent())->hasRouteOver(*node))
      return true;
  }
  return false;
}

Widget modalBarrier(Callback onTap) {
  const auto handler = [onTap = std::move(onTap)](const PointerEvent&) {
    if (onTap) onTap();
  };
  return Box{} | GestureDetector{.onTap = handler};
}

Widget RaisedCard::build(Context& context) const {
  const ControlStyle& style = ControlStyle::of(context);
  return child |
         Box{.color = style.surfaceRaised,
             .radius = radius,
             .border = Border{style.line},
             .shadows = {{.color = Color::black.withAlpha(0.22), .offset = {0, elevation / 2}, .blur = 2 * elevation}},
             .clip = true};
}

NodePtr Overlay::createNode() { return std::make_unique<OverlayNode>(); }

NodePtr Modal::createNode() { return std::make_unique<ModalNode>(); }

}  // namespace tavi
