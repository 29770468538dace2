#include "app/screens/dashboard/panel_frame.h"

#include "app/account/usage/screen_events.h"
#include "app/account/usage/usage_analytics.h"
#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"

namespace tavi {
namespace {

constexpr Icon kReactionIcons[] = {Icon::thumbsUp, Icon::thumbsDown, Icon::help};

Icon iconOf(PanelReaction reaction) { return kReactionIcons[static_cast<std::size_t>(reaction)]; }

Widget unclearSheet(DashboardPanel panel, const QString& about, const Callback& onAskCoach) {
  Widgets actions;
  if (onAskCoach) {
    actions.push_back(Builder{[onAskCoach](Context& context) {
      return TextButton{.label = "Ask the coach",
                        .onPressed =
                            [&context, onAskCoach] {
                              const Callback ask = onAskCoach;  // The sheet and this action go with it.
                              closeDialog(context);
                              ask();
                            }} |
             key("panel-ask-coach");
    }});
  }
  actions.push_back(Builder{[](Context& context) {
    return FilledButton{.label = "Close", .onPressed = [&context] { closeDialog(context); }};
  }});
  return Dialog{.title = capitalizeFirst(kDashboardPanels.label(panel)),
                .width = 380,
                .child = Text{about},
                .actions = std::move(actions)};
}

class DashboardPanelFrameState final : public State<DashboardPanelFrame> {
  void didUpdate(const DashboardPanelFrame& previous) override {
    if (previous.range != widget().range) chosen_.reset();
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const QString id = kDashboardPanels.id(widget().panel);
    Widgets reactions;
    for (const auto& row : kPanelReactions) {
      const bool chosen = chosen_ == row.value;
      reactions.push_back(IconButton{.icon = iconOf(row.value),
                                     .tooltip = QString::fromUtf8(row.label),
                                     .onPressed = [this, reaction = row.value] { react(reaction); },
                                     .size = 14,
                                     .padding = 5,
                                     .color = chosen ? theme.accent : theme.inkTertiary,
                                     .filled = chosen} |
                          key(fmt("react-{}-{}", id, row.id)));
    }
    return Column{.cross = Cross::stretch}({
               widget().child,
               Gap{6},
               Row{.gap = 2, .justify = Justify::end}(std::move(reactions)),
           }) |
           padding(18, 16, 18, 10) | SurfaceCard{} | key("panel-" + id);
  }

  void react(PanelReaction reaction) {
    trackPanelFeedback(TaviControllerScope::read(context()).usage(), widget().panel, reaction, widget().range);
    set(chosen_, reaction);
    if (reaction == PanelReaction::unclear)
      showDialog(context(), unclearSheet(widget().panel, widget().about, widget().onAskCoach));
  }

  std::optional<PanelReaction> chosen_;
};

}  // namespace

StatePtr DashboardPanelFrame::createState() { return std::make_unique<DashboardPanelFrameState>(); }

}  // namespace tavi
