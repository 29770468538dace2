#include "app/screens/dashboard/work/leverage_panel.h"

#include "app/design/design.h"
#include "app/metrics/leverage/leverage_texts.h"
#include "app/screens/dashboard/work/work_texts.h"

namespace tavi {
namespace {

constexpr char kReimportExplanation[] =
    "This history was imported before model and token counts were collected. Running the import again reads them in; "
    "anything already sent is matched, not added twice.";

QString leverageWindowHeader(const LeverageWindow& window, DashboardRange range) {
  const QString source =
      window.provenance == TelemetryProvenance::retrospective() ? "FROM YOUR HISTORY" : "WATCHED LIVE";
  return source + " · " + windowSpanHeader(window.days, range);
}

Widget toolLeverageRow(const Theme& theme, const ToolLeverage& tool, const LeverageWindow& window) {
  const bool allTools = tool.key == u"all_paired_tools";
  const auto agents = agentsWorkingLine(tool, window);
  const QString footnote = subagentShareLine(tool);
  return Column{}({
             Row{}({
                 when(!allTools, [&] { return AgentMark{tool.key, 15, tool.label} | padding({.right = 7}); }),
                 Text{tool.label, {.size = theme.type.compactBody, .color = theme.ink}} | expanded(),
                 oneLine(oneDecimal(double(tool.toolCalls) / double(tool.prompts)),
                         theme.mono({.color = theme.ink, .size = theme.type.headline})),
             }),
             Gap{5},
             Text{toolCallsLine(tool, window), theme.mono()},
             when(agents,
                  [&](const QString& line) {
                    return Text{line, {.size = theme.type.caption, .color = theme.ink}} | padding({.top = 6});
                  }),
             when(!footnote.isEmpty(), [&] { return Text{footnote, theme.monoLabel()} | padding({.top = 4}); }),
         }) |
         key("leverage-tool-" + tool.key);
}

Widget tokensLine(const Theme& theme, const LeverageWindow& window, const Callback& onRunImport) {
  const QString line = tokensPerPromptLine(window);
  if (line.isEmpty()) return {};
  const Widget text = Text{line, theme.monoLabel()};
  if (!windowNeedsReimport(window)) return text | padding({.top = 14});
  std::optional<EmptyStateAction> action;
  if (onRunImport) action = EmptyStateAction{"Run the import again", onRunImport};
  return Row{.gap = 4}({text | expanded(), EmptyStateExplainer{kReimportExplanation, action}}) | padding({.top = 14});
}

Widget leverageWindowRow(const Theme& theme, const LeverageWindow& window, DashboardRange range,
                         const Callback& onRunImport) {
  const bool retrospective = window.provenance == TelemetryProvenance::retrospective();
  Widgets tools;
  for (const ToolLeverage& tool : window.tools) tools.push_back(toolLeverageRow(theme, tool, window));
  return Column{.cross = Cross::stretch}({
             Text{leverageWindowHeader(window, range), theme.monoLabel()},
             when(retrospective,
                  [&] {
                    return Text{"imported, not watched live", theme.mono({.size = theme.type.monoDetail})} |
                           padding({.top = 4});
                  }),
             Gap{14},
             Column{.gap = 16, .cross = Cross::stretch}(std::move(tools)),
             tokensLine(theme, window, onRunImport),
             when(window.toolsWithoutPrompts > 0,
                  [&] {
                    return Text{formatCount(window.toolsWithoutPrompts, "tool") +
                                    " recorded work here with no prompt count to divide by",
                                theme.monoLabel()} |
                           padding({.top = 12});
                  }),
             when(noComparisonLine(window),
                  [&](const QString& line) { return Text{line, theme.monoLabel()} | padding({.top = 12}); }),
         }) |
         key(QString("leverage-read-") + window.provenance.name);
}

}  // namespace

Widget LeveragePanel::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets blocks;
  for (const LeverageWindow& window : source.windows) {
    if (window.tools.empty()) continue;
    if (!blocks.empty()) blocks.push_back(hairlineRule(theme, 20));
    blocks.push_back(leverageWindowRow(theme, window, range, onRunImport));
  }
  const Widget body =
      blocks.empty()
          ? Widget(LeverageEmptyLine{leverageEmptyAbsence(source).value_or(LeverageAbsence::notCollected), range})
          : Column{.cross = Cross::stretch}({
                Column{.cross = Cross::stretch}(std::move(blocks)),
                Gap{18},
                Text{"Only you can say whether more of this is better.",
                     {.size = theme.type.footnote, .color = theme.inkSecondary}},
            });
  return Column{.cross = Cross::stretch}({
             Text{"Machine work per prompt", theme.text.titleMedium},
             Gap{4},
             Text{QString("tool calls ÷ prompts you typed · one figure per tool").toUpper(), theme.monoLabel()},
             Gap{18},
             body,
         }) |
         key("leverage-panel");
}

Widget LeverageEmptyLine::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QString phrase = kDashboardRanges[range].phrase;
  const auto [headline, remedy] = [&]() -> std::pair<QString, QString> {
    switch (absence) {
      case LeverageAbsence::notCollected:
        return {"Nothing was recording " + phrase + ", so this cannot mean nothing ran.",
                "Pair a tool in Connections, or import your history, and the next one fills in."};
      case LeverageAbsence::nothingRecorded:
        return {"Your tools recorded no sessions in " + phrase + ".", "Recording was on. There was nothing to record."};
      case LeverageAbsence::ratioNotMeasurable:
        return {"These sessions recorded the work without counting the prompts behind it.",
                "Tools that count both halves show a figure per prompt."};
    }
    return {};
  }();
  return emptyReadingLines(theme, headline, remedy) | key("leverage-empty");
}

}  // namespace tavi
