#include "app/screens/dashboard/work/where_the_week_went.h"

#include "app/design/design.h"
#include "app/screens/dashboard/week/where_the_week_went_row.h"
#include "app/screens/dashboard/work/work_texts.h"

namespace tavi {
namespace {

constexpr double kRowOpacities[] = {1.0, 0.68, 0.42, 0.24};
constexpr double kLegendOpacity = 0.3;
// The holding part of a bar is its colour at this share.
constexpr double kHoldingShade = 0.38;

// "3h 05"
QString formatHours(std::int64_t minutes) { return formatMinutes(minutes, MinutesStyle::hoursAndMinutes); }

WhereTheWeekWentEntry entryOf(const ProjectPeriodFigure& project) {
  return {.name = project.label,
          .minutes = int(project.minutes()),
          .agentMinutes = int(project.supervisingMinutes),
          .splitRecorded = project.splitKnown,
          .lateCount = int(project.afterHoursPrompts),
          .lateBase = int(project.prompts)};
}

QString whereTheWeekWentHeader(const ProjectPeriodComparison& comparison, DashboardRange range) {
  const QString span = comparison.window
                           ? formatDayRange(comparison.window->start, comparison.window->end, {.eachMonth = true})
                           : QString(kDashboardRanges[range].windowWord).toUpper();
  return span + " · NAMES FROM THIS MAC";
}

Color rowColour(const Theme& theme, std::size_t position) {
  return theme.ink.faded(kRowOpacities[std::min(position, std::size(kRowOpacities) - 1)]);
}

// Drawn as the bars draw their two parts: the agent working solid, the holding lighter and outlined.
Widget legendSwatch(const Theme& theme, bool agent) {
  const Color fill = theme.ink.faded(kLegendOpacity);
  return Box{.color = agent ? fill : fill.faded(kHoldingShade),
             .radius = theme.radius.thinBar,
             .border = agent ? std::nullopt : std::optional(Border{theme.line, 0.5})} |
         sized(14, 8);
}

Widget timeBarLegend(const Theme& theme) {
  const auto item = [&](const QString& label, bool agent) {
    return Row{.gap = 6, .shrink = true}({legendSwatch(theme, agent), oneLine(label.toUpper(), theme.monoLabel())});
  };
  return Wrap{.gap = 16, .runGap = 6}({item("agent working", true), item("holding", false)});
}

Widget moreProjectsRow(const Theme& theme, const ProjectPeriodComparison& comparison, double scale) {
  const std::int64_t working = comparison.restSupervisingMinutes;
  const std::int64_t holding = comparison.restHandsOnMinutes;
  return Column{.cross = Cross::stretch}({
             Wrap{.gap = 12, .runGap = 2}({
                 Text{fmt("{} more", comparison.restCount), {.size = theme.type.cardBody, .color = theme.inkSecondary}},
                 Text{fmt("{} · {} agent · agent-hours", formatHours(working + holding), formatHours(working)),
                      theme.mono()},
                 Text{"ADDED UP ACROSS PROJECTS", theme.monoLabel()},
             }),
             Gap{6},
             WhereTheWeekWentBar{.minutes = int(working + holding),
                                 .agentMinutes = int(working),
                                 .splitRecorded = true,
                                 .barScale = scale > 0 ? 1 / scale : 0,
                                 .colour = theme.ink.faded(0.24),
                                 .track = theme.line},
         }) |
         key("where-more-projects");
}

Widget projectTimeRows(const Theme& theme, const ProjectPeriodComparison& comparison, bool showClosingLine) {
  const double scale = double(projectTimeScale(comparison));
  Widgets rows;
  for (std::size_t i = 0; i < comparison.projects.size(); ++i) {
    rows.push_back(
        WhereTheWeekWentRow{entryOf(comparison.projects[i]), rowColour(theme, i), scale > 0 ? 1 / scale : 0} |
        key("where-project-" + comparison.projects[i].key));
  }
  if (comparison.restCount > 0) rows.push_back(moreProjectsRow(theme, comparison, scale));
  return Column{.cross = Cross::stretch}({
      Column{.gap = 14, .cross = Cross::stretch}(std::move(rows)),
      Gap{18},
      timeBarLegend(theme),
      Gap{8},
      Text{comparison.allCoverage
               ? "ELAPSED TIME · SESSIONS RUNNING AT ONCE COUNT ONCE · AFTER 7PM IS A SHARE OF PROMPTS"
               : "ADDED UP · CONCURRENT WORK COUNTS TWICE · AFTER 7PM IS A SHARE OF PROMPTS",
           theme.monoLabel()},
      when(comparison.unattributedSessions > 0,
           [&] {
             return Text{formatCount(comparison.unattributedSessions, "session") + " carried no project",
                         theme.monoLabel()} |
                    padding({.top = 4});
           }),
      when(comparison.shift,
           [&](const QString& sentence) {
             return Column{.cross = Cross::stretch}({
                 hairlineRule(theme, 14),
                 Text{sentence, {.size = theme.type.compactBody, .color = theme.ink}},
             });
           }),
      when(showClosingLine,
           [&] {
             return Text{"The order here is time, and it is never a ranking of what mattered.",
                         {.size = theme.type.footnote, .color = theme.inkSecondary}} |
                    padding({.top = 8});
           }),
  });
}

}  // namespace

Widget WhereTheWeekWentCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{.cross = Cross::stretch}({
             Text{whereTheWeekWentHeader(comparison, range), theme.monoLabel()},
             Gap{10},
             Text{range == DashboardRange::month ? "Where the month went" : "Where the week went",
                  theme.text.titleMedium},
             Gap{4},
             Text{"from your history · imported, not watched live", theme.mono({.size = theme.type.monoDetail})},
             Gap{16},
             comparison.hasData()
                 ? projectTimeRows(theme, comparison, showClosingLine)
                 : Widget(ProjectTimeEmptyLine{comparison.absence.value_or(ProjectPeriodAbsence::notCollected), range}),
         }) |
         key("where-the-week-went");
}

Widget ProjectTimeEmptyLine::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QString phrase = kDashboardRanges[range].phrase;
  const auto [headline, remedy] = [&]() -> std::pair<QString, QString> {
    switch (absence) {
      case ProjectPeriodAbsence::notCollected:
        return {"Nothing was recording " + phrase + ", so this cannot mean there was no work.",
                "Pair a tool in Connections and the next one fills in."};
      case ProjectPeriodAbsence::nothingRecorded:
        return {"Your tools recorded no sessions in " + phrase + ".", "Recording was on. There was nothing to record."};
      case ProjectPeriodAbsence::timeNotMeasured:
        return {"These sessions say when you worked, not how long.", "Tools that measure active time show hours."};
    }
    return {};
  }();
  return emptyReadingLines(theme, headline, remedy) | key("where-empty");
}

}  // namespace tavi
