#pragma once

#include <functional>

#include "app/metrics/records/project_constellation.h"
#include "app/model/dashboard_range.h"
#include "app/readings/load/workload/work_divergence.h"
#include "app/readings/patterns/reveal/record_figures.h"
#include "app/readings/patterns/reveal/reveal_sky.h"
#include "ui/core/widget.h"
#include "ui/paint/canvas.h"

// The whole record told back: as chapters across its days, and as the projects of a range; and the question that two
// readings of the work moving apart raise.
namespace tavi {

// "THE RECORD · AS CHAPTERS": a bar of sessions for each day, a line at each arrival, and the arrivals as chips that
// open their day. Nothing for an empty record.
struct ChaptersPanel {
  RecordFigures record;
  std::function<void(Date)> onOpenDay;
  QStringList stillReading;

  Widget build(Context& context) const;
};

struct ChapterLine {
  EraMarker marker;
  std::function<void(Date)> onTap;

  Widget build(Context& context) const;
};

// The band of days, one bar a day from the first to the last, tallest for the busiest; days that ran past 7 pm carry
// a tick under the baseline.
struct ChaptersPainter {
  std::map<Date, int> sessionsPerDay;
  std::set<Date> lateDays;
  std::vector<EraMarker> eraMarkers;
  Date firstDay;
  Date lastDay;
  Color barColor;
  Color markerColor;
  Color baselineColor;

  void operator()(Canvas& canvas, QSizeF size) const;
  // Of a bar, and of a marker line: centred for a record of one day.
  static double barWidth(int days, double width);
  double xOf(Date day, double width) const;
};

// "THE RECORD · AS PROJECTS": the range's sessions as the reveal's sky, with the names always shown, and an offer to
// name the first project that has none. Nothing with fewer than two projects.
struct ProjectsConstellationPanel {
  ProjectConstellation projects;
  std::shared_ptr<const SkyLayout> layout;
  QString rangeLabel;
  QStringList stillReading;
  std::function<void(const ProjectStar&)> onNameProject;

  Widget build(Context& context) const;
};

// The projects panel of a range, read from the central state, and the naming of a project from it. A stored name
// changes the history's names, which rebuilds the Dashboard with the new count.
struct ProjectsMapPanel {
  DashboardRange range = DashboardRange::week;

  static StatePtr createState();
};

// "WHAT CHANGED": two readings of the work that moved apart, and the question that asks why. Nothing unless the pair
// is diverging.
struct ReflectionQuestionsCard {
  WorkDivergence pair;
  std::function<void(QString question)> onThinkItThrough;

  Widget build(Context& context) const;
};

}  // namespace tavi
