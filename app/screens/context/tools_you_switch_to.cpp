#include "app/screens/context/tools_you_switch_to.h"

#include "app/design/design.h"

namespace tavi {
namespace {

class ToolsYouSwitchToState final : public State<ToolsYouSwitchTo> {
  Widget build(Context& context) override {
    IntegrationRequests& requests = widget().requests;
    context.watch(requests);
    const std::vector<SuggestedConnector> rows = requests.suggestedConnectorRows();
    if (rows.empty()) return {};
    for (const SuggestedConnector& row : rows) requests.reportShown(row);
    const Theme& theme = Theme::of(context);
    const VoteAllowance& votes = requests.votes();
    const bool anyVotable = std::ranges::any_of(rows, &SuggestedConnector::canVote);
    std::vector<Widget> children;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) children.push_back(Box{.color = theme.line} | height(1));
      children.push_back(rowOf(rows[i], theme));
    }
    return Column{.cross = Cross::stretch}({
               Row{.gap = 0}({
                   Glyph{Icon::switching, 16, theme.inkSecondary},
                   Gap{6},
                   Heading{"Tools you switch to", {.size = theme.type.cardTitle, .weight = 600}} | expanded(),
                   oneLine("matched on this Mac", {.size = theme.type.small, .color = theme.inkSecondary}) |
                       Box{.color = theme.surfaceRaised, .radius = theme.radius.chip, .padding = Insets(8, 2)},
               }),
               Gap{8},
               Text{"Tavi recognised these from apps you've been switching to. The matching happened here. Your app "
                    "list never left this Mac, and anything Tavi does not already know about is discarded without "
                    "being counted.",
                    {.size = theme.type.compactBody, .color = theme.inkSecondary}},
               when(anyVotable && votes.activeVotesUsed.has_value(),
                    [&] {
                      return Text{fmt("{} of {} votes left. Withdraw one anytime to move it elsewhere.",
                                      std::max(0, votes.maxActiveVotes - *votes.activeVotesUsed), votes.maxActiveVotes),
                                  {.size = theme.type.small, .color = theme.inkTertiary}} |
                             padding({.top = 8});
                    }),
               when(requests.lastVoteError(),
                    [&](IntegrationVoteError error) {
                      return Row{.gap = 6}({
                                 Glyph{Icon::warning, 14, theme.status.amber},
                                 Text{kIntegrationVoteErrors.label(error),
                                      {.size = theme.type.small, .color = theme.status.amber}} |
                                     expanded(),
                             }) |
                             padding({.top = 8}) | key("connector-vote-error");
                    }),
               Gap{8},
               Column{.gap = 8, .cross = Cross::stretch}(std::move(children)),
           }) |
           padding(16) | SurfaceCard{} | key("tools-you-switch-to");
  }

  Widget rowOf(const SuggestedConnector& row, const Theme& theme) {
    const QString id = row.connector->id;
    return Row{.gap = 10}({
        Column{.gap = 2}({
            oneLine(row.title(), {.size = theme.type.compactBody, .weight = 600, .color = theme.ink}),
            oneLine(suggestionStatusLine(row), {.size = theme.type.small, .color = theme.inkTertiary}),
        }) | expanded(),
        actionOf(row),
        when(!row.hasVoted(), IconButton{.icon = Icon::close,
                                         .tooltip = "Not interested",
                                         .onPressed = [this, id] { widget().requests.dismissConnectorSuggestion(id); },
                                         .size = 14} |
                                  key(fmt("connector-dismiss-{}", id))),
    });
  }

  Widget actionOf(const SuggestedConnector& row) {
    const QString id = row.connector->id;
    switch (row.connector->status) {
      case ConnectorStatus::available:
        return FilledButton{
                   .label = "Connect", .onPressed = [this, row] { widget().onConnect(row); }, .compact = true} |
               key(fmt("connector-connect-{}", id));
      case ConnectorStatus::pairable:
        return FilledButton{.label = "Set up", .onPressed = widget().onSetUp, .compact = true} |
               key(fmt("connector-set-up-{}", id));
      case ConnectorStatus::planned: break;
    }
    if (!row.canVote()) return {};
    const bool busy = voting_.contains(id);
    if (row.hasVoted()) {
      return OutlinedButton{.label = "Voted",
                            .icon = Icon::check,
                            .onPressed = [this, id] { tasks().start(withdraw(id)); },
                            .enabled = !busy,
                            .compact = true} |
             key(fmt("connector-voted-{}", id));
    }
    const VoteAllowance& votes = widget().requests.votes();
    const bool atLimit = votes.activeVotesUsed && *votes.activeVotesUsed >= votes.maxActiveVotes;
    return OutlinedButton{.label = "Vote",
                          .onPressed = [this, id] { tasks().start(vote(id)); },
                          .enabled = !busy && !atLimit,
                          .compact = true} |
           key(fmt("connector-vote-{}", id));
  }

  Task<> vote(QString id) {
    voting_.insert(id);
    setState();
    co_await widget().requests.castVote(id);
    voting_.erase(id);
    setState();
  }

  Task<> withdraw(QString id) {
    voting_.insert(id);
    setState();
    co_await widget().requests.withdrawVote(id);
    voting_.erase(id);
    setState();
  }

  std::set<QString> voting_;
};

}  // namespace

StatePtr ToolsYouSwitchTo::createState() { return std::make_unique<ToolsYouSwitchToState>(); }

}  // namespace tavi
