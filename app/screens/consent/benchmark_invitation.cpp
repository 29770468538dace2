#include "app/screens/consent/benchmark_invitation.h"

#include "app/design/design.h"

namespace tavi {

Widget BenchmarkInvitation::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto point = [&](Icon icon, const QString& lead, const QString& text) {
    return Row{.gap = 12, .cross = Cross::start}({
        Glyph{icon, 18, theme.accent} | padding({.top = 1}),
        RichText{{{lead + " ", {.weight = 600, .color = theme.ink}}, {text, {.color = theme.inkSecondary}}}} |
            expanded(),
    });
  };
  return Column{.gap = 14, .cross = Cross::stretch}({
      point(Icon::activity, "What it looks at.",
            "How engineers and agents share the work: concurrency, steering, review, interruptions."),
      point(Icon::send, "What is sent.",
            "Event types, timestamps, counts and classifications from your AI tools. Never code, prompts, replies, or "
            "file and repository names."),
      point(Icon::people, "Who sees it.",
            "Your founders see aggregates. Small groups are suppressed, so no one engineer is visible."),
      point(Icon::gift, "What you get.",
            "Early access to Tavi, a view of your team’s working patterns, and comparisons with peer teams."),
      when(onReadMore,
           [&] {
             return TextButton{
                        .label = "Read about the benchmark", .icon = Icon::openExternal, .onPressed = onReadMore} |
                    key("benchmark-invite-link") | aligned(Alignment::left);
           }),
      CheckboxRow{"Count me in",
                  "Next: your account, so your history outlives this Mac. Your team’s code finishes the join after "
                  "the setup call.",
                  accepted, onChanged} |
          key("benchmark-invite-tick"),
  });
}

}  // namespace tavi
