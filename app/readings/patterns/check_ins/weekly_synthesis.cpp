#include "app/readings/patterns/check_ins/weekly_synthesis.h"

#include "app/readings/patterns/check_ins/check_in_patterns.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr int kBestWorkRating = 4;
constexpr std::size_t kFindingsTold = 3;

QString headlineFor(double averageRating) {
  if (averageRating >= 3.5) return "A week that mostly worked";
  if (averageRating >= 2.5) return "A mixed week with usable signal";
  return "A heavy week. The pattern matters more than the score";
}

QStringList observe(std::span<const CheckIn> week, double averageRating, const StartingModel& model) {
  QStringList lines{
      fmt("You checked in {}, averaging {}/5.", formatCount(std::ssize(week), "time"), formatFixed(averageRating, 1))};
  if (const int strong = countWhere(week, [](const CheckIn& checkIn) { return checkIn.rating >= kBestWorkRating; })) {
    lines << fmt("{} rated as your best work.", formatCount(strong, "block"));
  }
  if (const int pressured = countWhere(week, &CheckIn::stressPerception)) {
    const auto threats = std::ranges::count(week, std::optional(StressPerception::threat), &CheckIn::stressPerception);
    lines << (threats == 0 ? "Pressure consistently read as challenge. That is the protective pattern."
                           : fmt("Pressure read as threat in {} of {} that touched it.", threats,
                                 formatCount(pressured, "block", CountStyle::grouped)));
  }
  for (const PatternFinding& finding : firstN(CheckInPatterns::findAll(week, model), kFindingsTold))
    lines << finding.body;
  return lines;
}

std::optional<TaviDerailer> mostFrequentDerailer(std::span<const CheckIn> week) {
  OrderedMap<TaviDerailer, int> counts;
  for (const CheckIn& checkIn : week) {
    for (const TaviDerailer derailer : checkIn.derailersHit) ++counts[derailer];
  }
  const auto* most = maxBy(counts, [](const auto& entry) { return entry.second; });
  return most ? std::optional(most->first) : std::nullopt;
}

QString recommend(std::span<const CheckIn> week, const StartingModel& model) {
  if (week.empty()) return "One 30-second check-in after your next work block is enough to restart the loop.";
  const auto derailer = mostFrequentDerailer(week);
  if (!derailer) {
    return fmt("Keep the cadence. One more week of check-ins gives Tavi enough to read your {}.",
               leadingPriorityWords(model).first());
  }
  QString text =
      fmt("Next week, run one small experiment against {}. It showed up most.", kDerailers.label(*derailer).toLower());
  if (model.protectionTarget) {
    text +=
        fmt(" Protecting your {} from it is the move.", kProtectionTargets.label(*model.protectionTarget).toLower());
  }
  return text;
}

}  // namespace

WeeklySynthesis WeeklySynthesisWriter::write(std::span<const CheckIn> checkIns, const StartingModel& model,
                                             DateTime now, const std::optional<QString>& structuralMove) {
  const DateTime weekOf = now - elapsedDays(7);
  std::vector<CheckIn> week = filtered(checkIns, [&](const CheckIn& checkIn) { return checkIn.at > weekOf; });
  sortBy(week, &CheckIn::at);
  const std::optional<double> average = meanOf(week, &CheckIn::rating);
  return {.weekOf = weekOf,
          .headline = average ? headlineFor(*average) : "Not enough signal yet",
          .observations = average ? observe(week, *average, model) : QStringList(),
          .recommendation = structuralMove ? *structuralMove : recommend(week, model),
          .checkInCount = int(week.size())};
}

}  // namespace tavi
