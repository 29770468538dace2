#include "ui/layout/flex.h"

#include <algorithm>
#include <span>

#include "ui/core/node.h"
#include "ui/core/run.h"
#include "ui/layout/axis_math.h"

namespace tavi {
namespace {

constexpr double kOverflowTolerance = 0.5;

struct Spacing {
  double leading = 0;
  double between = 0;
};

Spacing distribute(Justify justify, double spare, size_t children) {
  const auto count = static_cast<double>(children);
  spare = std::max(spare, 0.0);
  switch (justify) {
    case Justify::start: break;
    case Justify::center: return {spare / 2, 0};
    case Justify::end: return {spare, 0};
    case Justify::spaceBetween: return {0, count > 1 ? spare / (count - 1) : 0};
    case Justify::spaceAround: return {spare / count / 2, spare / count};
    case Justify::spaceEvenly: return {spare / (count + 1), spare / (count + 1)};
  }
  return {};
}

// The children that take room. The others are laid out here, at no size.
std::vector<Node*> presentChildren(const Node& parent) {
  std::vector<Node*> present;
  for (const NodePtr& child : parent.children()) {
    if (child->amountsToNothing()) {
      child->layout(Constraints::tight({0, 0}));
    } else {
      present.push_back(child.get());
    }
  }
  return present;
}

// Children one after another along an axis, once each has its size.
struct Line {
  AxisMath math;
  std::span<Node* const> children;
  double gap;
  Cross cross;

  double length() const {
    double total = children.empty() ? 0 : gap * static_cast<double>(children.size() - 1);
    for (const Node* child : children) total += math.along(child->size());
    return total;
  }

  std::optional<double> baselineOf(const Node& child) const {
    return cross == Cross::baseline && math.isHorizontal() ? child.baseline() : std::nullopt;
  }

  double lowestBaseline() const {
    double lowest = 0;
    for (const Node* child : children) lowest = std::max(lowest, baselineOf(*child).value_or(0));
    return lowest;
  }

  double thickness() const {
    const double baseline = lowestBaseline();
    double thickest = 0;
    for (const Node* child : children) {
      thickest = std::max(thickest, baseline - baselineOf(*child).value_or(baseline) + math.across(child->size()));
    }
    return thickest;
  }

  void place(Justify justify, double room, double crossStart, double crossRoom) const {
    const Spacing spacing = distribute(justify, room - length(), children.size());
    const double baseline = lowestBaseline();
    double position = spacing.leading;
    for (Node* child : children) {
      const double across =
          crossOffset(cross, crossRoom - math.across(child->size())) + baseline - baselineOf(*child).value_or(baseline);
      child->setOffset(math.point(position, crossStart + across));
      position += math.along(child->size()) + gap + spacing.between;
    }
  }
};

// In its layout, widths are along the axis and heights across it.
class FlexNode : public Node {
 protected:
  QSizeF layOutFlex(const Constraints& constraints, Axis axis, double gap, Justify justify, Cross cross, bool fills) {
    const AxisMath math{axis};
    const Constraints room = math.oriented(constraints);
    const std::vector<Node*> present = presentChildren(*this);
    const Line line{math, present, gap, cross};
    const bool stretches = cross == Cross::stretch;

    sizeChildren(line, room.maxWidth, stretches && room.hasBoundedHeight() ? room.maxHeight : 0, room.maxHeight);
    const double thickness = room.constrain({0, line.thickness()}).height();
    if (stretches && !room.hasBoundedHeight()) sizeChildren(line, room.maxWidth, thickness, thickness);

    const QSizeF content(line.length(), thickness);
    const double length = (fills ? room.biggest(content) : room.constrain(content)).width();
    line.place(justify, length, 0, thickness);
    overflow_ = content.width() - length > kOverflowTolerance ? content.width() - length : 0;
    return math.size(length, thickness);
  }

 private:
  static void sizeChildren(const Line& line, double length, double minAcross, double maxAcross) {
    const auto layOut = [&](Node& child, double minAlong, double maxAlong) {
      return line.math.along(child.layout(line.math.oriented({minAlong, maxAlong, minAcross, maxAcross})));
    };
    const auto shareOf = [length](const Node& child) {
      return length < kUnbounded ? child.amountsTo<Flexible>() : nullptr;
    };
    double left = length - line.gap * (static_cast<double>(line.children.size()) - 1);
    double totalFlex = 0;
    for (Node* child : line.children) {
      if (const Flexible* share = shareOf(*child)) {
        totalFlex += share->flex;
      } else if (const Gap* gap = child->amountsTo<Gap>()) {
        left -= line.math.along(child->layout(Constraints::tight(line.math.size(gap->length, 0))));
      } else {
        left -= layOut(*child, 0, kUnbounded);
      }
    }
    for (Node* child : line.children) {
      const Flexible* share = shareOf(*child);
      if (!share) continue;
      const double allotted = totalFlex > 0 ? std::max(0.0, left) * share->flex / totalFlex : 0;
      layOut(*child, share->fills ? allotted : 0, allotted);
    }
  }

  double overflow() const override { return overflow_; }
  bool clipsChildren() const override { return overflow_ > 0; }

  double overflow_ = 0;
};

class RowNode final : public NodeOf<Row, FlexNode> {
  QSizeF performLayout(const Constraints& constraints) override {
    const Row& row = widget();
    return layOutFlex(constraints, Axis::horizontal, row.gap, row.justify, row.cross, !row.shrink);
  }
};

class ColumnNode final : public NodeOf<Column, FlexNode> {
  QSizeF performLayout(const Constraints& constraints) override {
    const Column& column = widget();
    return layOutFlex(constraints, Axis::vertical, column.gap, column.justify, column.cross,
                      column.justify != Justify::start);
  }
};

class WrapNode final : public NodeOf<Wrap> {
  QSizeF performLayout(const Constraints& constraints) override {
    const Wrap& wrap = widget();
    const std::vector<Node*> present = presentChildren(*this);
    std::vector<Line> lines;
    double used = 0;
    for (Node* const& child : present) {
      const double width = child->layout({.maxWidth = constraints.maxWidth}).width();
      if (lines.empty() || used + wrap.gap + width > constraints.maxWidth + kOverflowTolerance) {
        lines.push_back({{Axis::horizontal}, {&child, 1}, wrap.gap, wrap.cross});
        used = width;
      } else {
        lines.back().children = {lines.back().children.data(), lines.back().children.size() + 1};
        used += wrap.gap + width;
      }
    }
    QSizeF content(0, 0);
    for (const Line& line : lines) content.setWidth(std::max(content.width(), line.length()));
    const double width =
        (wrap.justify == Justify::start ? constraints.constrain(content) : constraints.biggest(content)).width();
    double top = 0;
    for (const Line& line : lines) {
      const double height = line.thickness();
      line.place(wrap.justify, width, top, height);
      top += height + wrap.runGap;
    }
    return {width, lines.empty() ? 0 : top - wrap.runGap};
  }
};

template <class Flex>
Flex withChildren(Flex flex, Widgets children) {
  flex.children = std::move(children);
  return flex;
}

}  // namespace

Row Row::operator()(Widgets children) const { return withChildren(*this, std::move(children)); }

Column Column::operator()(Widgets children) const { return withChildren(*this, std::move(children)); }

Wrap Wrap::operator()(Widgets children) const { return withChildren(*this, std::move(children)); }

NodePtr Row::createNode() { return std::make_unique<RowNode>(); }

NodePtr Column::createNode() { return std::make_unique<ColumnNode>(); }

NodePtr Wrap::createNode() { return std::make_unique<WrapNode>(); }

Widget Run::build(Context&) const { return Column{.children = widgets}; }

NodePtr Flexible::createNode() { return std::make_unique<NodeOf<Flexible>>(); }

NodePtr Gap::createNode() { return std::make_unique<NodeOf<Gap>>(); }

Flexible expanded(double flex) { return {.flex = flex}; }

Flexible flexible(double flex) { return {.flex = flex, .fills = false}; }

Widget spacer(double flex) { return expanded(flex); }

}  // namespace tavi
