#include "app/design/design.h"
#include "app/model/history_store.h"
#include "app/screens/day/bodies/day_bodies.h"
#include "app/screens/day/bodies/through_the_day_strip.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kShownProjects = 3;
constexpr std::size_t kShownSessions = 4;
constexpr double kRowHeight = 22;
constexpr std::int64_t kWholeBar = 1000;

// To the scale of the day's largest project. A model keeps its shade across projects.
Widget projectBar(const ProjectTokenRow& project, std::int64_t largest, const Theme& theme) {
  Widgets segments;
  std::int64_t rest = kWholeBar;
  for (const ModelTokenShare& share : project.shares) {
    const std::int64_t flex =
        largest > 0 ? clampTo(truncateToInt64(double(share.tokens) * kWholeBar / largest), 1, kWholeBar) : 1;
    const double alpha = share.colorIndex == 0 ? 0.82 : share.colorIndex == 1 ? 0.45 : 0.24;
    segments.push_back(Box{.height = 10, .color = theme.ink.withAlpha(alpha)} | expanded(flex));
    rest -= flex;
  }
  return Row{}({
      Row{.children = segments} | clipped(theme.radius.mark) | expanded(std::max<std::int64_t>(kWholeBar - rest, 1)),
      when(rest > 0, spacer(rest)),
  });
}

Widget projectRow(const ProjectTokenRow& project, std::int64_t largest, double room, const Theme& theme) {
  const QString models = joinModelNames(project);
  return Row{.gap = 12}({
             oneLine(project.project, theme.mono({.color = theme.ink})) | width(std::min(room * 0.28, 180.0)),
             projectBar(project, largest, theme) | expanded(),
             oneLine(models, theme.mono()) | width(std::min(room * 0.38, 260.0)),
         }) |
         height(kRowHeight) | announcedAs(fmt("{}: {}", project.project, models)) |
         key("tokens-project-" + project.project);
}

Widget projectsSection(const std::vector<ProjectTokenRow>& projects, double room, const Theme& theme) {
  if (projects.empty()) return {};
  const QString cut = projects.size() > kShownProjects ? fmt(", top {} of {}", kShownProjects, projects.size()) : "";
  const std::int64_t largest = projectTokenTotal(projects.front());
  return Column{}({
      metaLabelText(theme, fmt("By project{} · written and new, not re-reads", cut).toUpper()),
      Gap{4},
      each(firstN(projects, kShownProjects),
           [&](const auto& project) { return projectRow(project, largest, room, theme); }),
  });
}

QString modelLabelOf(const SessionTokenEntry& session) {
  const bool namesAgent = !session.store.isEmpty() && session.store != storeIdOf(HistoryStore::claudeCode);
  if (!session.model) return namesAgent ? historyStoreLabel(session.store) + ", not logged" : "Not logged";
  const QString model = modelFamilyLabel(*session.model);
  return namesAgent ? fmt("{} · {}", model, historyStoreLabel(session.store)) : model;
}

using Cell = std::optional<QString>;

Cell compactCell(std::optional<std::int64_t> count) { return count ? Cell(formatCompactCount(*count)) : std::nullopt; }

Cell newInCell(const SessionTokenEntry& session) { return compactCell(session.newInputTokens()); }

struct SessionColumn {
  const char* header;
  double width;  // 0 takes what is left.
  double leastTableWidth;
  TextAlign align;
  Cell (*cell)(const SessionTokenEntry&);
};

constexpr double kMediumTable = 520;
constexpr double kWideTable = 760;
// Beyond it the eye loses the line between a project and its figures.
constexpr double kWidestTable = 880;

constexpr SessionColumn kSessionColumns[] = {
    {"Started", 68, 0, TextAlign::start, [](auto& session) -> Cell { return formatHourMinute(session.start); }},
    {"Project", 0, 0, TextAlign::start, [](auto& session) -> Cell { return session.project; }},
    {"Model", 150, 0, TextAlign::start, [](auto& session) -> Cell { return modelLabelOf(session); }},
    {"Prompts", 72, kWideTable, TextAlign::end,
     [](auto& session) { return session.prompts ? Cell(QString::number(*session.prompts)) : std::nullopt; }},
    {"Wrote", 72, 0, TextAlign::end, [](auto& session) { return compactCell(session.outputTokens); }},
    {"New in", 72, kMediumTable, TextAlign::end, newInCell},
    {"Re-read", 72, kMediumTable, TextAlign::end, [](auto& session) { return compactCell(session.cacheReadTokens); }},
    {"Peak context", 108, kWideTable, TextAlign::end,
     [](auto& session) { return compactCell(session.contextWindowPeakTokens); }},
};

Widget tableCell(const SessionColumn& column, const QString& text, const TextStyle& style) {
  const Widget cell = oneLine(text, style, column.align) |
                      padding(column.align == TextAlign::start ? Sides{.right = 12} : Sides{.left = 8});
  return column.width > 0 ? cell | width(column.width) : cell | expanded();
}

Widget sessionTable(const std::vector<SessionTokenEntry>& sessions, const QString& title, double room,
                    const Theme& theme) {
  const auto columns =
      filtered(kSessionColumns, [&](const SessionColumn& column) { return room >= column.leastTableWidth; });
  const auto headerCell = [&](const SessionColumn& column) {
    return tableCell(column, QString(column.header).toUpper(), theme.monoLabel());
  };
  const auto sessionRow = [&](const SessionTokenEntry& session) {
    const auto valueCell = [&](const SessionColumn& column) {
      const Cell value = column.cell(session);
      return tableCell(column, value.value_or("not logged"),
                       value ? theme.mono({.color = theme.ink}) : theme.text.bodySmall);
    };
    QString spoken = fmt("{}, {}, {}", formatHourMinute(session.start), session.project, modelLabelOf(session));
    if (session.outputTokens) spoken += fmt(", wrote {} tokens", formatCompactCount(*session.outputTokens));
    return Row{.cross = Cross::baseline, .children = each(columns, valueCell)} | aligned(Alignment::left) |
           height(kRowHeight) | announcedAs(spoken);
  };
  return RowsWithMore{.header = Row{.children = each(columns, headerCell)} | height(18),
                      .rows = each(sessions, sessionRow),
                      .shown = kShownSessions,
                      .title = title,
                      .width = room + 48};
}

Widget tokensOfDay(const DayDetailPanel& panel, double room, const Theme& theme) {
  const ModelTokenSummary& summary = *panel.tokenSummary;
  return Column{.gap = 10}({
      Column{.gap = 6}({
          metaLabelText(theme, formatWeekdayDayMonth(panel.day) + " · tokens, rebuilt from import"),
          Text{describeDayTokens(summary), theme.text.bodyMedium.withColor(theme.ink), 2} | key("tokens-sentence"),
      }),
      projectsSection(summary.projects, room, theme),
      Column{.gap = 6}({
          metaLabelText(theme, "THROUGH THE DAY · SESSIONS AND YOUR READINGS"),
          ThroughTheDayStrip{panel.day, summary.sessions, panel.readingMarks},
      }),
      sessionTable(summary.sessions, formatWeekdayDayMonth(panel.day) + " · every session", room, theme),
  });
}

}  // namespace

Widget dayTokensBody(const DayDetailPanel& panel, const Theme& theme) {
  if (!panel.tokenSummary) {
    const QString line = panel.isToday ? "No token counts for today yet." : "No token counts for this day.";
    return dayNote(theme, formatWeekdayDayMonth(panel.day), line) | key("tokens-empty");
  }
  return LayoutBuilder{
             [panel, &theme](Context&, const Constraints& room) { return tokensOfDay(panel, room.maxWidth, theme); }} |
         maxWidth(kWidestTable) | aligned(Alignment::topLeft);
}

}  // namespace tavi
