#include "app/screens/common/axis_sync_status_line.h"

#include "app/design/design.h"
#include "base/wording.h"

namespace tavi {
namespace {

QString outcomeText(const SustainSyncReport& report) {
  if (report.outcome == SustainSyncOutcome::neverRan) return "axis sync didn't run";
  if (report.outcome == SustainSyncOutcome::failed) return "axis sync didn't complete";
  return report.filled.isEmpty() ? "axes synced, nothing to fill" : "axes synced · filled " + report.filled.join(", ");
}

}  // namespace

Widget AxisSyncStatusLine::build(Context& context) const {
  const TextStyle style = Theme::of(context).mono();
  if (!report) return Text{"no axis sync yet this session", style};
  const Callback copy = [&context, receipt = report->logLine()] {
    copyToClipboard(receipt);
    showSnackBar(context, {.message = "Sync receipt copied.", .duration = 4s});
  };
  return Text{
             outcomeText(*report) + " · " + formatClock(report->at.toLocal().minuteOfDay(), ClockStyle::spacedMeridiem),
             style} |
         onTap(copy);
}

}  // namespace tavi
