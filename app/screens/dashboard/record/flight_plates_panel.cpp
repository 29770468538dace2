#include "app/screens/dashboard/record/flight_plates_panel.h"

#include "app/design/charts/week_figure_line.h"
#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kTileSize = 84;

std::optional<QString> explanationOf(const QString& name) {
  if (name == "Holding")
    return "Holding means a session was waiting on you, from the agent's last reply to your next prompt. Two sessions "
           "waiting at once count twice, so this can come to more than the hours that went by.";
  if (name == "Dispatch")
    return "Dispatch means a session started helper agents and handed them part of the work. Each session counts "
           "once, however many helpers it sent.";
  return std::nullopt;
}

Widget hairline(const Theme& theme) { return Box{.color = theme.line} | height(1); }

Widget byTool(const Theme& theme, const std::vector<std::pair<QString, int>>& byStore) {
  Widgets entries;
  for (const auto& [store, sessions] : byStore) {
    entries.push_back(Row{.gap = 6, .shrink = true}({
        AgentMark{.agentId = store, .size = 16},
        Text{QString::number(sessions), theme.mono({theme.ink, 12.5})},
    }));
  }
  return Wrap{.gap = 18, .runGap = 6}(std::move(entries)) | key("flight-plate-by-tool");
}

}  // namespace

QString importedSpanHeadline(const HistoryFigurePanel& plates) {
  QStringList names;
  for (const HistoryFigure& plate : plates.figures) names << plate.label;
  if (names.size() == 1) return fmt("What does {} mean, in your sessions?", names.front());
  return fmt("What do {} mean, in your sessions?", listWithAnd(names));
}

Widget HoldingDispatchNote::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto explanation = explanationOf(plate.label);
  return Row{.cross = Cross::start}({
      when(plate.reading,
           [&](const DispatchReading& reading) {
             return WeekFigureLine{.reading = reading, .size = kTileSize} | padding({.right = 16});
           }),
      Column{}({
          Text{plate.label.toUpper(), theme.mono({.size = theme.type.monoTag}).with({.letterSpacing = 1.1})},
          Gap{4},
          Text{plate.text, {.family = FontFamily::serif, .size = theme.type.plate, .height = 1.25, .color = theme.ink}},
          when(explanation,
               [&](const QString& text) {
                 return Text{text, {.size = theme.type.cardBody, .height = 1.45, .color = theme.inkSecondary}} |
                        padding({.top = 6});
               }),
          when(plate.byStore.size() > 1, [&] { return byTool(theme, plate.byStore) | padding({.top = 10}); }),
      }) | expanded(),
  });
}

Widget ImportedSpanPanel::build(Context& context) const {
  if (plates.figures.empty()) return {};
  const Theme& theme = Theme::of(context);
  Widgets notes;
  for (const HistoryFigure& plate : plates.figures) {
    notes.push_back(Column{.cross = Cross::stretch}({Gap{16}, hairline(theme), Gap{14}, HoldingDispatchNote{plate}}));
  }
  return Column{.cross = Cross::stretch}({
             Text{"ACROSS EVERYTHING YOU IMPORTED",
                  theme.mono({.size = theme.type.monoDetail}).with({.letterSpacing = 1.1})},
             Gap{4},
             Text{importedSpanHeadline(plates),
                  {.family = FontFamily::serif, .size = theme.type.headline, .height = 1.2, .color = theme.ink}},
             Column{.cross = Cross::stretch}(std::move(notes)),
             Gap{16},
             hairline(theme),
             Gap{10},
             Text{plates.footnote,
                  theme.mono({.size = theme.type.monoTag}).with({.letterSpacing = 0.6, .height = 1.5})},
         }) |
         key("dashboard-flight-plates");
}

}  // namespace tavi
