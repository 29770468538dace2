#include "app/screens/timeline/ideas/mcp_ideas_section.h"

#include "app/design/design.h"
#include "app/mcp/mcp_connection_store.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr double kNarrowestCard = 340;
constexpr double kCardGap = 12;

Widget ideaCard(const McpIdea& idea, Context& context) {
  const Theme& theme = Theme::of(context);
  const auto copy = [&context, prompt = idea.prompt] {
    copyToClipboard(prompt);
    showSnackMessage(context, "Copied. Paste it into your agent.");
  };
  return Column{.gap = 6, .cross = Cross::stretch}({
             Row{.gap = 8}({
                 Text{idea.title, theme.text.titleSmall.withWeight(600)} | expanded(),
                 IconButton{
                     .icon = Icon::copy, .tooltip = "Copy the prompt: " + idea.title, .onPressed = copy, .size = 15} |
                     key("mcp-idea-copy-" + idea.id),
             }),
             Text{idea.prompt, {.size = theme.type.compactBody, .height = 1.5}},
             when(idea.note,
                  [&](const QString& note) {
                    return Text{note, {.size = theme.type.compactBody, .height = 1.5, .color = theme.ink}};
                  }),
             spacer(),
             Text{idea.tools.join(" · "), theme.mono({theme.inkTertiary, 10.5})},
         }) |
         padding(18, 12, 16, 16) | SurfaceCard{};
}

// As many columns as fit, the cards of each row equally high.
Widget cardGrid(Widgets cards) {
  return LayoutBuilder{[cards = std::move(cards)](Context&, const Constraints& room) -> Widget {
    const int columns = std::max(1, int(room.maxWidth / kNarrowestCard));
    const auto row = [&](int index) {
      return Row{.gap = kCardGap, .cross = Cross::stretch, .children = eachIndex(columns, [&](int column) {
                                                             const int card = index * columns + column;
                                                             return card < std::ssize(cards) ? cards[card] | expanded()
                                                                                             : spacer();
                                                           })};
    };
    return Column{.gap = kCardGap, .children = eachIndex((std::ssize(cards) + columns - 1) / columns, row)};
  }};
}

Widget noAgentNote(const Callback& onOpenConnections) {
  return Row{.gap = 12}({
             Glyph{Icon::plug},
             Text{"No agent can read your record yet. Pair one in Connections, then paste a prompt into it."} |
                 expanded(),
             when(onOpenConnections, TonalButton{.label = "Open Connections", .onPressed = onOpenConnections}),
         }) |
         padding(18, 12) | SurfaceCard{};
}

}  // namespace

Widget McpIdeasSection::build(Context& context) const {
  if (connections) context.watch(*connections);
  const auto section = [&](McpIdeaKind kind) {
    const auto ofKind = filtered(ideas, [kind](const McpIdea& idea) { return idea.kind == kind; });
    return when(!ofKind.empty(),
                Column{.gap = 10}({
                    Eyebrow{kMcpIdeaKinds.label(kind)},
                    cardGrid(each(ofKind, [&](const McpIdea& idea) { return ideaCard(idea, context); })),
                }));
  };
  return Column{.gap = 22, .cross = Cross::stretch}({
      Text{subtitle, Theme::of(context).text.titleMedium},
      when(connections && connections->connections().empty(), noAgentNote(onOpenConnections)),
      each(kMcpIdeaKinds.values(), section),
  });
}

}  // namespace tavi
