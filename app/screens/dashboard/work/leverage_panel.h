#pragma once

#include "app/metrics/leverage/tool_leverage.h"
#include "app/model/dashboard_range.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// Machine work per prompt: one block for each read that has a figure, live first, and one row for each tool in it with
// its tool calls per prompt and how that compares with the window before. Two lines in place of the figures when no
// read has one.
struct LeveragePanel {
  LeverageSource source;
  DashboardRange range = DashboardRange::week;
  Callback onRunImport;  // Only while an import can be started.

  Widget build(Context& context) const;
};

// Why a reading has no figure, in the range's words.
struct LeverageEmptyLine {
  LeverageAbsence absence = LeverageAbsence::notCollected;
  DashboardRange range = DashboardRange::week;

  Widget build(Context& context) const;
};

}  // namespace tavi
