#pragma once

#include "base/clock.h"
#include "base/notifier.h"
#include "ui/animation/curve.h"
#include "ui/core/geometry.h"
#include "ui/core/node_ref.h"
#include "ui/core/widget.h"

namespace tavi {

class ViewportNode;

// A state's hold on one scroll view or list. Notifies when the offset moves. While no view is attached the figures are
// 0 and the commands do nothing.
class ScrollController : public ChangeNotifier {
 public:
  bool isAttached() const { return static_cast<bool>(view_); }
  double offset() const;
  double maxOffset() const;
  double viewportExtent() const;

  // Offsets are clamped to the content, so `kUnbounded` is its end.
  void jumpTo(double offset);
  void animateTo(double offset, Duration duration, Curve curve = Curve::easeOutCubic);

 private:
  friend class ViewportNode;

  ViewportNode* view() const;

  NodeRef view_;
};

// Scrolls its child by wheel, touchpad, keys and scrollbar. It is as long as its child where that fits. An upright one
// gives its child its whole width.
struct ScrollView {
  Axis axis = Axis::vertical;
  ScrollController* controller = nullptr;
  Insets padding;
  // Makes a short child as long as the viewport, so that it can centre or spread its content.
  bool fillViewport = false;
  // Stays at the end as the content grows, until the user scrolls away from there.
  bool stickToEnd = false;
  bool scrollbar = true;
  Widget child;
  static NodePtr createNode();
};

// A list that fills its room and builds only the rows that show. A row's state ends when it scrolls out of sight.
struct LazyList {
  int count = 0;
  std::function<Widget(Context&, int index)> builder;
  // Each row's length along the axis. Without it rows are measured as they appear and assumed to be `estimatedExtent`
  // long until then.
  std::function<double(int index)> extentOf;
  double estimatedExtent = 64;
  double gap = 0;
  Axis axis = Axis::vertical;
  ScrollController* controller = nullptr;
  Insets padding;
  bool stickToEnd = false;
  bool scrollbar = true;
  static NodePtr createNode();
};

}  // namespace tavi
