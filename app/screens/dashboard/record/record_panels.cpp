#include "app/screens/dashboard/record/record_panels.h"

#include "app/design/design.h"
#include "app/design/reveal/sky_chart.h"
#include "app/readings/patterns/reveal/fact_wording.h"
#include "app/readings/patterns/reveal/record_lines.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/projects/project_name_sheet.h"
#include "app/state/history_state.h"
#include "app/state/record_readings.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

constexpr double kBandHeight = 128;
constexpr double kSkyHeight = 280;
constexpr Color kNightGround = Color::rgb(0x020210);
constexpr std::size_t kNamedGroups = 7;

}  // namespace

double ChaptersPainter::barWidth(int days, double width) { return clampTo(width / (days + 1) * 0.7, 1.0, 4.0); }

double ChaptersPainter::xOf(Date day, double width) const {
  const int span = lastDay - firstDay;
  return (span == 0 ? 0.5 : double(day - firstDay) / span) * width;
}

void ChaptersPainter::operator()(Canvas& canvas, QSizeF size) const {
  const double width = size.width();
  const double base = size.height() - 10;
  const double plot = size.height() - 18;
  const int span = lastDay - firstDay;
  if (span < 0) return;
  int most = 1;
  for (const auto& [day, count] : sessionsPerDay) most = std::max(most, count);
  const double bar = barWidth(span, width);
  for (int i = 0; i <= span; ++i) {
    const Date day = firstDay.plusDays(i);
    const auto found = sessionsPerDay.find(day);
    const int count = found == sessionsPerDay.end() ? 0 : found->second;
    const double x = xOf(day, width);
    const double tall = count == 0 ? 1.5 : plot * count / most;
    canvas.drawRect(QRectF(QPointF(x - bar / 2, base - tall), QPointF(x + bar / 2, base)),
                    filled(barColor.faded(count == 0 ? 0.12 : 0.55)));
    if (lateDays.contains(day))
      canvas.drawRect(QRectF(QPointF(x - bar / 2, base + 3), QPointF(x + bar / 2, base + 6)),
                      filled(barColor.faded(0.3)));
  }
  canvas.drawRect(QRectF(0, base, width, 0.5), filled(baselineColor));
  for (const EraMarker& marker : eraMarkers) {
    const double x = xOf(marker.date, width);
    canvas.drawLine({x, 0}, {x, base}, stroked(markerColor.faded(0.5), 0.8));
  }
}

Widget ChapterLine::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Color edge = marker.kind == EraMarkerKind::monthSeam ? theme.inkSecondary : theme.accent;
  const TextStyle style = theme.monoLabel({.color = theme.inkSecondary, .size = theme.type.monoDetail});
  return RichText{{
             {formatDayMonth(marker.date).toUpper() + " ", style.with({.weight = 600, .color = theme.ink})},
             {marker.label, style},
         }} |
         Box{.radius = theme.radius.control, .border = Border{edge.faded(0.35)}, .padding = Insets{9, 5}} |
         Pressable{.onPressed = [onTap = onTap, day = marker.date] { onTap(day); },
                   .radius = theme.radius.control,
                   .label = fmt("Open {}", formatDayMonth(marker.date))};
}

Widget ChaptersPanel::build(Context& context) const {
  if (record.isEmpty) return {};
  const Theme& theme = Theme::of(context);
  const TextStyle label = theme.monoLabel();
  Widgets chips;
  for (const EraMarker& marker : record.eraMarkers) chips.push_back(ChapterLine{marker, onOpenDay});
  const DayRangeEnds ends = formatRangeEnds(record.firstDay, record.lastDay);
  const ChaptersPainter painter{record.sessionsPerDay, record.lateDays, record.eraMarkers, record.firstDay,
                                record.lastDay,        theme.ink,       theme.accent,      theme.line};
  return Column{}({
             Text{"THE RECORD · AS CHAPTERS", theme.monoLabel({.color = theme.inkSecondary})},
             Gap{10},
             Heading{chaptersSentence(record.eraMarkers), theme.text.titleMedium},
             Gap{4},
             Text{recordSpanCaption({record.firstDay, record.lastDay}) + " · " +
                      recordSourcesCaption(record.storeLabels),
                  label},
             when(unreadableStoresCaption(record.unreadableStores),
                  [&](const QString& line) { return Text{line, label} | padding({.top = 4}); }),
             StillReadingLine{stillReading},
             Gap{16},
             CustomPaint{.height = kBandHeight, .painter = painter} |
                 announcedAs("The record's days, with its arrivals"),
             Gap{8},
             Row{}({
                 Text{ends.first, label},
                 spacer(),
                 Text{formatCount(std::ssize(record.sessionsPerDay), "day") + " with a session", label},
                 spacer(),
                 Text{ends.last, label},
             }),
             when(!chips.empty(), [&] { return Wrap{.gap = 8, .runGap = 8}(std::move(chips)) | padding({.top = 14}); }),
         }) |
         key("record-chapters");
}

Widget ProjectsConstellationPanel::build(Context& context) const {
  if (projects.stars.size() < 2) return {};
  const Theme& theme = Theme::of(context);
  const TextStyle label = theme.monoLabel();
  const int groups = int(projects.stars.size());
  const int unnamed = projects.unnamedStarCount();
  const std::span<const ProjectStar> offered =
      std::span(projects.stars).first(std::min(kNamedGroups, projects.stars.size()));
  const auto firstUnnamed = std::ranges::find_if(offered, [](const ProjectStar& star) { return !star.name; });
  return Column{}({
             Text{"THE RECORD · AS PROJECTS", theme.monoLabel({.color = theme.inkSecondary})},
             Gap{10},
             Heading{projectRunsSentence(projects, groups), theme.text.titleMedium},
             Gap{4},
             Text{rangeLabel + " · " +
                      (unnamed == 0 ? QString("all named on this Mac") : fmt("{} with no name on this Mac", unnamed)),
                  label},
             StillReadingLine{stillReading},
             Gap{16},
             CustomPaint{.height = kSkyHeight,
                         .painter = SkyPainter{.layout = layout, .reveal = 1, .names = SkyNames::shown, .sway = 0}} |
                 Box{.color = kNightGround, .radius = theme.radius.control} | clipped(theme.radius.control) |
                 announcedAs("The range's sessions by project"),
             Gap{10},
             Text{"Left to right is the calendar, top to bottom the clock. Amber ran past 7 pm.", label},
             when(projects.ungroupedSessions > 0,
                  [&] {
                    return Text{fmt("{} sessions belong to no constellation — their store named no project. They are "
                                    "drawn, and they join nothing.",
                                    projects.ungroupedSessions),
                                label} |
                           padding({.top = 4});
                  }),
             when(firstUnnamed != offered.end() && bool(onNameProject),
                  [&] {
                    return Column{}({
                        Gap{14},
                        Text{"Names live in your dictionary on this Mac and travel nowhere. A folder renamed or "
                             "deleted since the work happened leaves a shape nothing can put a word to.",
                             label},
                        Gap{8},
                        TextButton{.label = "Name this constellation…",
                                   .onPressed = [onName = onNameProject, star = *firstUnnamed] { onName(star); },
                                   .color = theme.accent} |
                            Box{.radius = theme.radius.control, .border = Border{theme.accent.faded(0.45)}} |
                            key("record-projects-name"),
                    });
                  }),
         }) |
         key("record-projects");
}

class ProjectsMapPanelState final : public State<ProjectsMapPanel> {
  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    const ProjectsMap& map = controller.recordReadings().projectsMap(widget().range);
    return ProjectsConstellationPanel{
        .projects = map.projects,
        .layout = map.layout,
        .rangeLabel = kDashboardRanges[widget().range].windowWord,
        .stillReading = controller.history().unloadedHistoryStores(),
        .onNameProject = [this](const ProjectStar& star) { tasks().start(name(star)); },
    };
  }

  Task<> name(ProjectStar star) {
    const auto name = co_await showProjectNameSheet(context(), {star.key, star.sessions, star.firstDay, star.lastDay});
    if (!name) co_return;
    if (!TaviControllerScope::read(context()).history().nameWorkContext(star.key, *name))
      showSnackBar(context(), {.message = "The name could not be saved."});
  }
};

StatePtr ProjectsMapPanel::createState() { return std::make_unique<ProjectsMapPanelState>(); }

Widget ReflectionQuestionsCard::build(Context& context) const {
  if (pair.state != WorkDivergenceState::diverging) return {};
  const Theme& theme = Theme::of(context);
  const QString question = reflectionQuestionFor(pair.kind);
  return Column{}({
             Text{"WHAT CHANGED", theme.monoLabel({.color = theme.inkSecondary})},
             Gap{10},
             Text{driftSentence(pair),
                  {.size = theme.type.cardTitle, .weight = 600, .height = 1.45, .color = theme.ink}},
             Gap{12},
             Text{question, {.size = theme.type.compactBody, .color = theme.inkSecondary}},
             Gap{12},
             TextButton{.label = "Think it through",
                        .onPressed = [onThink = onThinkItThrough, question] { onThink(question); },
                        .compact = true},
         }) |
         padding(18) | SurfaceCard{} | key(fmt("reflection-{}", int(pair.kind)));
}

}  // namespace tavi
