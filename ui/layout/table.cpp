#include "ui/layout/table.h"

#include <algorithm>

#include "ui/core/node.h"
#include "ui/layout/axis_math.h"

namespace tavi {
namespace {

// Lowers the widest columns to one common width, so that together they take at most `room`.
void narrowToFit(std::vector<double>& widths, double room) {
  std::vector<double> ascending = widths;
  std::ranges::sort(ascending);
  for (size_t i = 0; i < ascending.size(); ++i) {
    const double share = std::max(0.0, room) / static_cast<double>(ascending.size() - i);
    if (ascending[i] > share) {
      for (double& width : widths) width = std::min(width, share);
      return;
    }
    room -= ascending[i];
  }
}

class TableNode final : public NodeOf<Table> {
  void update(const Table*) override {
    columns_ = 0;
    for (const Widgets& row : widget().rows) columns_ = std::max(columns_, row.size());
    const Widget blank = Gap{};
    std::vector<Slot> cells;
    for (const Widgets& row : widget().rows) {
      for (size_t i = 0; i < columns_; ++i)
        cells.push_back({i < row.size() && row[i] ? &row[i] : &blank, cells.size()});
    }
    setChildren(cells);
  }

  QSizeF performLayout(const Constraints& constraints) override {
    if (children().empty()) return {0, 0};
    const Table& table = widget();
    std::vector<double> widths(columns_);
    for (size_t i = 0; i < children().size(); ++i) {
      widths[i % columns_] = std::max(widths[i % columns_], children()[i]->layout({}).width());
    }
    narrowToFit(widths, constraints.maxWidth - table.columnGap * static_cast<double>(columns_ - 1));

    QPointF next;
    for (size_t first = 0; first < children().size(); first += columns_) {
      double height = 0;
      for (size_t i = 0; i < columns_; ++i) {
        height = std::max(height, children()[first + i]->layout({widths[i], widths[i]}).height());
      }
      next.setX(0);
      for (size_t i = 0; i < columns_; ++i) {
        Node& cell = *children()[first + i];
        if (table.cross == Cross::stretch) cell.layout(Constraints::tight({widths[i], height}));
        cell.setOffset(next + QPointF(0, crossOffset(table.cross, height - cell.size().height())));
        next.rx() += widths[i] + table.columnGap;
      }
      next.ry() += height + table.rowGap;
    }
    return {next.x() - table.columnGap, next.y() - table.rowGap};
  }

  size_t columns_ = 0;
};

}  // namespace

NodePtr Table::createNode() { return std::make_unique<TableNode>(); }

}  // namespace tavi
