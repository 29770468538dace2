#include "app/readings/load/dashboard/reading_texts.h"

#include "base/text.h"
#include "base/wording.h"

namespace tavi {

QString NotShownEntry::describe() const {
  return fmt("{} — {} {}, where {} were needed.", label, count == 0 ? "no" : QString::number(count), noun, needed);
}

QString readingTermQuestion(const QStringList& terms) {
  return fmt("What {} {} mean, in your sessions?", forCount(terms.size(), "does", "do"), listWithAnd(terms));
}

int trendSign(double current, std::optional<double> previous) {
  constexpr double kDeadBand = 0.05;
  const double change = current - previous.value_or(current);
  return (change >= kDeadBand) - (change <= -kDeadBand);
}

}  // namespace tavi
