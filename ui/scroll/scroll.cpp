#include "ui/scroll/scroll.h"

#include <algorithm>
#include <map>

#include "ui/core/builders.h"
#include "ui/scroll/row_extents.h"
#include "ui/scroll/viewport_node.h"

namespace tavi {
namespace {

QSizeF sizeOf(const Insets& insets) { return {insets.horizontal(), insets.vertical()}; }

class ScrollViewNode final : public NodeOf<ScrollView, ViewportNode> {
  void update(const ScrollView*) override {
    configure({widget().axis, widget().controller, widget().stickToEnd, widget().scrollbar});
    setChild(widget().child);
  }

  QSizeF performLayout(const Constraints& constraints) override {
    const Insets& padding = widget().padding;
    Constraints inner = math().oriented(constraints.deflated(padding));
    inner.minWidth = widget().fillViewport && inner.hasBoundedWidth() ? inner.maxWidth : 0;
    inner.maxWidth = kUnbounded;
    if (!math().isHorizontal() && inner.hasBoundedHeight()) inner.minHeight = inner.maxHeight;

    const QSizeF content = Node::performLayout(math().oriented(inner)) + sizeOf(padding);
    if (child()) child()->setOffset({padding.left, padding.top});
    const QSizeF size = constraints.constrain(content);
    setExtents(math().along(size), math().along(content));
    return size;
  }
};

class LazyListNode final : public NodeOf<LazyList, ViewportNode> {
  // Rows just out of sight are kept ready, so that Tab can reach them.
  static constexpr double kOverscan = 40;

  void update(const LazyList*) override {
    const LazyList& list = widget();
    configure({list.axis, list.controller, list.stickToEnd, list.scrollbar});
    rows_.clear();
    extents_.resize(std::max(0, list.count), std::max(1.0, list.estimatedExtent) + list.gap);
    if (!list.extentOf) return;
    for (int row = 0; row < extents_.count(); ++row) extents_.set(row, list.extentOf(row) + list.gap);
  }

  void scrolled() override { markNeedsLayout(); }

  QSizeF performLayout(const Constraints& constraints) override {
    // Measuring rows can show that others are in sight.
    constexpr int kMaxRounds = 16;
    const QSizeF size = constraints.biggest(math().size(contentExtent(), 0));
    const double viewport = math().along(size);
    const double across = std::max(0.0, math().across(size - sizeOf(widget().padding)));
    setExtents(viewport, contentExtent());
    std::pair<int, int> shown{-1, -1};
    for (int round = 0; round < kMaxRounds && shown != rowsInSight(); ++round) {
      shown = rowsInSight();
      buildRows(shown.first, shown.second);
      const double shift = measureRows(shown.first, across);
      setExtents(viewport, contentExtent(), shift);
    }
    const QPointF corner(widget().padding.left, widget().padding.top);
    for (int row = shown.first; row < shown.second; ++row) {
      children()[row - shown.first]->setOffset(corner + math().point(extents_.startOf(row), 0));
    }
    firstSettledRow_ = shown.first;
    return size;
  }

  double contentExtent() const {
    const double rows = extents_.count() > 0 ? extents_.startOf(extents_.count()) - widget().gap : 0;
    return rows + math().along(sizeOf(widget().padding));
  }

  double firstVisibleOffset() const {
    return scrollOffset() - math().along(QPointF(widget().padding.left, widget().padding.top));
  }

  std::pair<int, int> rowsInSight() const {
    const double start = firstVisibleOffset();
    return {extents_.rowAt(start - kOverscan),
            std::min(extents_.count(), extents_.rowAt(start + viewportExtent() + kOverscan) + 1)};
  }

  void buildRows(int first, int end) {
    std::erase_if(rows_, [&](const auto& row) { return row.first < first || row.first >= end; });
    std::vector<Slot> slots;
    for (int row = first; row < end; ++row) {
      Widget& built = rows_[row];
      if (!built) built = Builder{[this, row](Context& context) { return buildRow(context, row); }};
      slots.push_back({&built, static_cast<size_t>(row)});
    }
    setChildren(slots);
  }

  // A row can be dirty for reasons of its own in the very frame that shortens the list.
  Widget buildRow(Context& context, int row) const {
    return row < widget().count ? widget().builder(context, row) : Widget();
  }

  // Gives how much the rows before those that the user is looking at have grown.
  double measureRows(int first, double across) {
    const int firstVisible = extents_.rowAt(firstVisibleOffset());
    const bool keepsSettledRow = scrollOffset() > 0 && firstSettledRow_ > firstVisible &&
                                 firstSettledRow_ < first + static_cast<int>(children().size());
    const int anchor = keepsSettledRow ? firstSettledRow_ : firstVisible;
    const double before = extents_.startOf(anchor);
    int row = first;
    for (const NodePtr& child : children()) {
      if (widget().extentOf) {
        child->layout(Constraints::tight(math().size(extents_.extentOf(row) - widget().gap, across)));
      } else {
        extents_.set(row, math().along(child->layout(math().oriented({0, kUnbounded, across, across}))) + widget().gap);
      }
      ++row;
    }
    return extents_.startOf(anchor) - before;
  }

  // Each includes the gap after its row.
  RowExtents extents_;
  std::map<int, Widget> rows_;
  int firstSettledRow_ = 0;
};

}  // namespace

ViewportNode* ScrollController::view() const { return static_cast<ViewportNode*>(view_.get()); }

double ScrollController::offset() const { return view() ? view()->scrollOffset() : 0; }

double ScrollController::maxOffset() const { return view() ? view()->maxOffset() : 0; }

double ScrollController::viewportExtent() const { return view() ? view()->viewportExtent() : 0; }

void ScrollController::jumpTo(double offset) {
  if (view()) view()->jumpTo(offset);
}

void ScrollController::animateTo(double offset, Duration duration, Curve curve) {
  if (view()) view()->animateTo(offset, duration, curve);
}

NodePtr ScrollView::createNode() { return std::make_unique<ScrollViewNode>(); }

NodePtr LazyList::createNode() { return std::make_unique<LazyListNode>(); }

}  // namespace tavi
