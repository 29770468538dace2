#include "ui/overlay/popups.h"

#include <algorithm>

#include "ui/core/tree.h"
#include "ui/input/input_target.h"
#include "ui/overlay/overlay_node.h"
#include "ui/ui.h"

namespace tavi {
namespace {

// A layer of the overlay that goes with its owner.
class OwnedLayer {
 public:
  OwnedLayer() = default;
  OwnedLayer(const OwnedLayer&) = delete;
  ~OwnedLayer() { hide(); }

  void show(const Context& context, OverlayNode::Kind kind, Widget widget) {
    OverlayNode& overlay = OverlayNode::of(context);
    if (!overlay_) id_ = overlay.newLayerId();
    overlay_ = &overlay;
    overlay.put(id_, kind, std::move(widget));
  }

  void hide() {
    if (const NodeRef overlay = std::exchange(overlay_, {})) static_cast<OverlayNode*>(overlay.get())->remove(id_);
  }

  bool isShown() const { return static_cast<bool>(overlay_); }

 private:
  NodeRef overlay_;
  OverlayNode::LayerId id_ = 0;
};

// Fills the overlay and puts its child under the anchor, or over it where there is more room.
struct Anchored {
  NodeRef anchor;
  bool centered = false;
  Widget child;
  static NodePtr createNode();
};

class AnchoredNode final : public NodeOf<Anchored> {
  QSizeF performLayout(const Constraints& constraints) override {
    static constexpr double kMargin = 8;
    constexpr double kDistance = 6;
    const QSizeF room = constraints.biggest();
    const QSizeF size = Node::performLayout(constraints.loosened().deflated(kMargin));
    const Node* node = widget().anchor.get();
    if (!node) return room;
    const QRectF anchor = node->transformTo(&OverlayNode::of(*this)).mapRect(node->bounds());
    const double roomBelow = room.height() - anchor.bottom();
    const bool below = size.height() + kDistance + kMargin <= roomBelow || roomBelow >= anchor.top();
    const auto keptIn = [](double start, double spare) { return std::max(kMargin, std::min(start, spare - kMargin)); };
    child()->setOffset({keptIn(widget().centered ? anchor.center().x() - size.width() / 2 : anchor.left(),
                               room.width() - size.width()),
                        keptIn(below ? anchor.bottom() + kDistance : anchor.top() - kDistance - size.height(),
                               room.height() - size.height())});
    return room;
  }
};

NodePtr Anchored::createNode() { return std::make_unique<AnchoredNode>(); }

class PopoverState final : public State<Popover> {
  Widget build(Context& context) override {
    const Popover& popover = widget();
    if (popover.open) {
      const Widget card = popover.content | RaisedCard{} | Anchored{static_cast<Node*>(&context)};
      layer_.show(context, OverlayNode::Kind::popover,
                  Stack{.expand = true, .children = {modalBarrier(popover.onDismiss), card}} |
                      Modal{.onEscape = popover.onDismiss});
    } else {
      layer_.hide();
    }
    return popover.child;
  }

  OwnedLayer layer_;
};

class TooltipNode final : public NodeOf<Tooltip, ProxyNode>, InputTarget {
  void update(const Tooltip* previous) override {
    if (bubble_.isShown() && previous->message != widget().message) showBubble();
    setChild(widget().child);
  }

  void showBubble() {
    if (widget().message.isEmpty()) return bubble_.hide();
    const ControlStyle& style = ControlStyle::of(*this);
    bubble_.show(*this, OverlayNode::Kind::note,
                 Text{widget().message, style.tooltipText} | padding(10, 6) | maxWidth(320) |
                     RaisedCard{.elevation = 3} | ControlTheme{style} | AnimatedOpacity{.from = 0} |
                     Anchored{this, true} | IgnorePointer{});
  }

  bool hitsSelf() const override { return true; }
  InputTarget* input() override { return this; }
  std::optional<QString> tooltip() const override { return widget().message; }

  void hoverChanged(bool inside) override {
    constexpr Duration kRest = 500ms;
    bubble_.hide();
    pending_ = inside ? clock().after(kRest, [this] { showBubble(); }) : Subscription();
  }

  OwnedLayer bubble_;
  Subscription pending_;
};

class SnackBarFloorNode final : public NodeOf<SnackBarFloor, ProxyNode> {};

// The top of the highest floor in the overlay, or its foot where there is none.
double snackBarFloorIn(OverlayNode& overlay) {
  const double foot = overlay.size().height();
  double top = foot;
  if (overlay.child()) {
    overlay.child()->findFirst([&](Node& node) {
      if (node.as<SnackBarFloor>() && node.isLaidOut())
        top = std::min(top, node.transformTo(&overlay).mapRect(node.bounds()).top());
      return false;
    });
  }
  return std::max(top, 0.0);
}

struct SnackBarLayer {
  SnackBar snack;
  NodeRef source;
  static StatePtr createState();
};

class SnackBarState final : public State<SnackBarLayer> {
  void init() override { restart(); }

  void didUpdate(const SnackBarLayer&) override { restart(); }

  void restart() {
    timer_.once(widget().snack.duration, [this] { dismiss(); });
    afterFrame([this] {
      Node* alert = static_cast<Node&>(context()).findFirst([](Node& node) { return node.as<Semantics>(); });
      alert->tree().host().announce(*alert);
    });
  }

  void dismiss() { OverlayNode::of(context()).remove(OverlayNode::kSnackBarLayer); }

  Widget build(Context&) override {
    const SnackBar& snack = widget().snack;
    const auto act = [this] {
      dismiss();
      if (widget().source && widget().snack.onAction) widget().snack.onAction();
    };
    const bool hasAction = !snack.actionLabel.isEmpty();
    return Row{.gap = 12, .shrink = true}({
               Text{snack.message, {.size = 13.5}} | padding(0, 6) | flexible(),
               when(hasAction, TextButton{.label = snack.actionLabel, .onPressed = act, .compact = true}),
           }) |
           padding(16, 6, hasAction ? 8 : 16, 6) | maxWidth(560) | RaisedCard{.radius = 10} |
           Semantics{.label = snack.message, .role = Role::alert} | AnimatedOpacity{.from = 0} | padding(kMargin, 0) |
           PlacedBy{.place = [this](QSizeF room, QSizeF card) { return placeOf(room, card); }};
  }

  // Centred, a margin above the floor, and never above the window's top margin.
  QPointF placeOf(QSizeF room, QSizeF card) {
    const double floor = snackBarFloorIn(OverlayNode::of(context()));
    const double gap = floor < room.height() ? kAboveFloor : kMargin;
    return {(room.width() - card.width()) / 2, std::max(kMargin, floor - gap - card.height())};
  }

  static constexpr double kMargin = 24;
  static constexpr double kAboveFloor = 12;

  StateTimer timer_{*this};
};

StatePtr SnackBarLayer::createState() { return std::make_unique<SnackBarState>(); }

}  // namespace

StatePtr Popover::createState() { return std::make_unique<PopoverState>(); }

NodePtr SnackBarFloor::createNode() { return std::make_unique<SnackBarFloorNode>(); }

NodePtr Tooltip::createNode() { return std::make_unique<TooltipNode>(); }

Tooltip tooltip(QString message) { return {.message = std::move(message)}; }

void showSnackBar(Context& context, SnackBar snack) {
  OverlayNode::of(context).put(OverlayNode::kSnackBarLayer, OverlayNode::Kind::note,
                               SnackBarLayer{std::move(snack), static_cast<Node*>(&context)});
}

}  // namespace tavi
