#pragma once

#include <optional>

#include "app/design/theme.h"
#include "app/metrics/leverage/tool_leverage.h"
#include "app/model/dashboard_range.h"
#include "ui/core/widget.h"

// What the work panels say alike.
namespace tavi {

// "27 Feb – 5 Mar" for a read with its days, else the range in capitals: "LAST 7 DAYS".
QString windowSpanHeader(const std::optional<LeverageDays>& days, DashboardRange range);

// An empty reading in two lines: what the range lacks, and what would fill it.
Widget emptyReadingLines(const Theme& theme, const QString& headline, const QString& remedy);

// A hairline across the width, with room above and below.
Widget hairlineRule(const Theme& theme, double room);

}  // namespace tavi
