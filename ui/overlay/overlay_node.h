#pragma once

#include "ui/core/node.h"
#include "ui/overlay/overlay.h"

namespace tavi {

// The node of an `Overlay`: its child, and over it layers that each fill the whole box.
class OverlayNode final : public NodeOf<Overlay> {
 public:
  // Routes and popovers shut out what lies under them; notes lie above both and shut out nothing. A layer that is
  // leaving can only be seen.
  enum class Kind { route, popover, note, leaving };
  using LayerId = size_t;

  static constexpr LayerId kSnackBarLayer = 1;

  // The nearest one around `context`.
  static OverlayNode& of(const Context& context);

  LayerId newLayerId() { return ++lastId_; }
  // Adds the layer, or replaces its widget.
  void put(LayerId id, Kind kind, Widget widget);
  void markLeaving(LayerId id);
  void remove(LayerId id);
  bool hasRouteOver(const Node& child) const;

 private:
  struct Layer {
    LayerId id;
    Kind kind;
    Widget widget;
  };

  void update(const Overlay* previous) override;
  QSizeF performLayout(const Constraints& constraints) override;
  bool reaches(size_t child) const override;
  bool paintsOpaquely(const QRectF& area) const override;

  std::vector<Layer> layers_;
  // For each child as last built; the page is a route.
  std::vector<Kind> builtKinds_;
  LayerId lastId_ = kSnackBarLayer;
};

// Keeps the focus inside its child while `active`, and takes Escape.
struct Modal {
  bool active = true;
  QString label;
  Callback onEscape;
  Widget child;
  static NodePtr createNode();
};

// Covers the overlay and takes every tap and turn of the wheel that reaches it.
Widget modalBarrier(Callback onTap);

// The card that dialogs, popovers, tooltips and snack bars stand on.
struct RaisedCard {
  double radius = 8;
  double elevation = 6;
  Widget child;
  Widget build(Context& context) const;
};

}  // namespace tavi
