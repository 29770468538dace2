#include "ui/overlay/route.h"

#include <cmath>

#include "ui/overlay/overlay_node.h"
#include "ui/ui.h"

namespace tavi {
namespace {

// An open route, shared by its layer and by whoever can close it.
struct Route {
  NodeRef overlay;
  OverlayNode::LayerId id = 0;
  Callback onClosed;
  ValueNotifier<bool> closed;
  ValueNotifier<double> progress;  // Of its opening, and then of its closing.

  OverlayNode* host() const { return static_cast<OverlayNode*>(overlay.get()); }

  void close() {
    if (closed.value() || !host()) return;
    host()->markLeaving(id);
    closed.set(true);
    if (const Callback callback = std::exchange(onClosed, nullptr)) callback();
  }
};

struct RouteLayer {
  std::shared_ptr<Route> route;
  RouteOptions options;
  Widget page;
  static StatePtr createState();
};

class RouteLayerState final : public State<RouteLayer> {
  void init() override {
    shown_.setDuration(widget().options.transition);
    listen(route().closed, [this] { leave(); });
    listen(shown_, [this] { route().progress.set(route().closed.value() ? 1 - shown_.value() : shown_.value()); });
    route().closed.value() ? leave() : shown_.forward();
  }

  // The overlay has gone from under a route that is still open.
  void dispose() override { route().close(); }

  void leave() {
    setState();
    shown_.reverse([this] { route().host()->remove(route().id); });
  }

  Widget build(Context& context) override {
    constexpr double kMargin = 24;
    context.watch(shown_);
    const RouteOptions& options = widget().options;
    const double t = Curve::easeOutCubic(shown_.value());
    const Callback dismiss = options.dismissible ? Callback([this] { route().close(); }) : nullptr;
    const Widget page = options.fullWindow ? widget().page : widget().page | centered() | padding(kMargin);
    return Stack{.expand = true,
                 .children =
                     {
                         when(options.blur > 0, BackdropFilter{options.blur} | opacity(t)),
                         modalBarrier(dismiss) | background(options.barrier.faded(t)),
                         page | scaled(std::lerp(options.initialScale, 1, t)) | opacity(t),
                     }} |
           Modal{.active = !route().closed.value(), .label = options.label, .onEscape = dismiss} | provide(&route());
  }

  Route& route() const { return *widget().route; }

  AnimationController shown_{*this, {}};
};

StatePtr RouteLayer::createState() { return std::make_unique<RouteLayerState>(); }

}  // namespace

void pushRoute(Context& context, const std::function<Widget(Callback)>& makePage, const RouteOptions& options,
               Callback onClosed) {
  OverlayNode& overlay = OverlayNode::of(context);
  const auto route = std::make_shared<Route>(&overlay, overlay.newLayerId(), std::move(onClosed));
  const Widget page = makePage([route] { route->close(); });
  overlay.put(route->id, OverlayNode::Kind::route, RouteLayer{route, options, page});
}

void closeDialog(Context& context) {
  if (Route* const* route = context.find<Route*>()) (*route)->close();
}

double routeTransitionProgress(Context& context) {
  Route* const* route = context.find<Route*>();
  if (!route) return 1;
  context.watch((*route)->progress);
  return Curve::easeOut((*route)->progress.value());
}

Future<void> showDialog(Context& context, Widget page, const RouteOptions& options) {
  const Promise<> closed;
  pushRoute(context, [&page](const Callback&) { return page; }, options, [closed] { closed.resolve(); });
  return closed.future();
}

Widget Dialog::build(Context& context) const {
  const ControlStyle& style = ControlStyle::of(context);
  const bool hasTitle = !title.isEmpty();
  const Insets bodyPadding(padding.left, hasTitle ? 12 : padding.top, padding.right,
                           actions.empty() ? padding.bottom : 20);
  const Widget heading = Heading{title, TextStyle{.color = style.ink}.with(style.dialogTitle)} |
                         tavi::padding(padding.left, padding.top, padding.right, 0);
  const Widget body = scrolls ? child | ScrollView{.padding = bodyPadding} : child | tavi::padding(bodyPadding);
  const Widget buttons = Wrap{.gap = 8, .runGap = 8, .justify = Justify::end, .children = actions} |
                         tavi::padding(padding.left, 0, padding.right, padding.bottom);
  return Column{.cross = Cross::stretch}({
             when(hasTitle, heading),
             body | flexible(),
             when(!actions.empty(), buttons),
         }) |
         RaisedCard{.radius = 12, .elevation = 14} | tavi::width(width);
}

}  // namespace tavi
