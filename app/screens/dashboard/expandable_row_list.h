#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// One row of an `ExpandableRowList`. Rows are chosen by kind.
struct ExpandableRow {
  QString kind;   // Its name.
  QString label;  // Short and upper-case: "THIS WEEK".
  QString title;
  std::optional<QString> detail;
  std::optional<QString> instanceKey;  // Tells two successive leads of one kind apart.
};

// One row in full, the lead, and the others as one-line rows: two of them at most, the rest behind "N more". Choosing
// one of those asks the owner, who keeps the selection, to make it lead.
struct ExpandableRowList {
  std::vector<ExpandableRow> rows;
  std::optional<QString> selectedKind;
  std::function<void(const QString& kind)> onSelect;
  std::function<Widget(const ExpandableRow& row, std::size_t index)> leadBuilder;

  Widget build(Context& context) const;
};

// A row that is not leading: its kind, its title and detail on one line.
struct CompactListRow {
  ExpandableRow row;
  Callback onTap;

  Widget build(Context& context) const;
};

}  // namespace tavi
