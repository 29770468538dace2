#include "app/screens/consent/boundary_marks.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kDotSize = 8;

}  // namespace

QString boundaryDotLabel(BoundaryDotState state) {
  switch (state) {
    case BoundaryDotState::sending: return "sending now";
    case BoundaryDotState::some: return "some inside are sending";
    case BoundaryDotState::wouldSend: break;
  }
  return "would send if you turn it on";
}

Widget BoundaryDot::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QString label = boundaryDotLabel(state);
  return CustomPaint{.width = kDotSize,
                     .height = kDotSize,
                     .painter = boundaryDotPainter(state, theme.accent, theme.inkTertiary)} |
         announcedAs(capitalizeFirst(label));
}

Widget BoundaryLegend::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto entry = [&](BoundaryDotState state) {
    return Row{.gap = 6, .shrink = true}({
        BoundaryDot{state},
        Text{boundaryDotLabel(state), {.size = theme.type.small, .color = theme.inkSecondary}} | decorative(),
    });
  };
  return Wrap{.gap = 18, .runGap = 4}({
             entry(BoundaryDotState::sending),
             entry(BoundaryDotState::some),
             entry(BoundaryDotState::wouldSend),
         }) |
         key("consent-boundary-key");
}

Widget CloudSyncDetails::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle body{.size = theme.type.compactBody};
  const TextStyle lead = body.with({.color = theme.inkSecondary});
  return Column{.gap = 6}({
      Text{"This Mac would send to your account:", lead},
      Text{"• each check-in’s mood reading and its time\n"
           "• the week’s Sustain readings this Mac can compute\n"
           "• your answers when you correct our read of the week’s workload, per week and per project\n"
           "• the day’s confidence and clarity ratings, when you give them\n"
           "• when you declare a push: that a long-stretch signal fired, as one word",
           body},
      Text{"and read back:", lead},
      Text{"• your dashboard as the account holds it\n"
           "• what your paired tools reported (the Demand gauges)\n"
           "• the Recovery reading your phone sends",
           body},
      Text{"Answers you give while this is off stay on this Mac.", lead},
  });
}

Widget CoachPayloadView::build(Context& context) const {
  constexpr int kIndent = 2;
  const Theme& theme = Theme::of(context);
  return SelectableText{Json(pack).dumpText(kIndent), theme.mono({.color = theme.ink})} |
         Box{.color = theme.surfaceRaised,
             .radius = theme.radius.control,
             .border = Border{theme.lineFaint},
             .padding = 8};
}

}  // namespace tavi
