#include "app/readings/patterns/reveal/record_lines.h"

#include "base/text.h"

namespace tavi {

QString chaptersSentence(std::span<const RevealMilestone> markers) {
  const auto arrivals = std::ranges::count_if(
      markers, [](const RevealMilestone& marker) { return marker.kind != RevealMilestoneKind::monthSeam; });
  if (arrivals == 0) return "One long chapter.";
  if (arrivals == 1) return "One arrival, then the record as it stands.";
  return fmt("{} arrivals shaped this record.", arrivals);
}

int monthsSpanned(const ProjectEra& run) {
  return (run.lastMonth.year() - run.firstMonth.year()) * 12 + (run.lastMonth.month() - run.firstMonth.month()) + 1;
}

QString projectRunsSentence(const ProjectConstellation& projects, int groups) {
  const std::size_t runs = projects.eras.size();
  if (runs == 0) return fmt("{} projects, none of them holding a run.", groups);
  if (runs == 1) {
    const int months = monthsSpanned(projects.eras.front());
    if (months == 1) return fmt("{} projects. One held most of a month.", groups);
    return fmt("{} projects. One held {} months of it.", groups, months);
  }
  if (runs == 2) return fmt("{} projects, and the run passed between them once.", groups);
  return fmt("{} projects, and the run passed between them {} times.", groups, runs - 1);
}

}  // namespace tavi
