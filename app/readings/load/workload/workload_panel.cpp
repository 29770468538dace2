#include "app/readings/load/workload/workload_panel.h"

#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

QString proseList(const std::vector<TlxSubscale>& subscales) {
  return listWithAnd(
      mapped(subscales, [](TlxSubscale subscale) { return QString(kTlxSubscales[subscale].proseLabel); }));
}

}  // namespace

QString workloadPanelTitle(const HistoricalWorkloadRetrospective& panel) {
  return fmt("{} of work, read for {}.",
             capitalizeFirst(formatCount(std::ssize(panel.entries), "week", CountStyle::word)),
             proseList(panel.covered));
}

QString inferredWorkloadFooter(const HistoricalWorkloadRetrospective& panel, int answers) {
  const QString answered = answers <= 0
                               ? QString("no answers yet, so the reading is wide")
                               : fmt("{} so far, so the reading is still wide", formatCount(answers, "answer"));
  return fmt("inferred workload · from the shape of your prompts, sessions and hours · {} of {} weeks · {}",
             panel.entries.size(), panel.weeks, answered);
}

std::optional<QString> missingCollectorLine(const HistoricalWorkloadRetrospective& panel) {
  if (panel.missing.empty()) return std::nullopt;
  const bool isOne = panel.missing.size() == 1;
  return fmt("{} {} A COLLECTOR RUNNING. {} THIS WEEK.", proseList(panel.missing).toUpper(), isOne ? "NEEDS" : "NEED",
             isOne ? "IT STARTS" : "THEY START");
}

}  // namespace tavi
