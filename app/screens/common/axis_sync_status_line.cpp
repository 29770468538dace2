#include "app/screens/common/axis_sync_status_line.h"

#include "app/design/design.h"

namespace tavi {
namespace {

// 2:05 PM
QString formatMinutesOfDay(int minutes) {
  const int hour = minutes / 60;
  return fmt("{}:{} {}", (hour + 11) % 12 + 1, QString::number(minutes % 60).rightJustified(2, '0'),
             hour < 12 ? "AM" : "PM");
}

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
  return Text{outcomeText(*report) + " · " + formatMinutesOfDay(report->at.toLocal().minuteOfDay()), style} |
         onTap(copy);
}

}  // namespace tavi
