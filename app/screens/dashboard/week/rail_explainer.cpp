#include "app/screens/dashboard/week/rail_explainer.h"

#include "app/design/design.h"

namespace tavi {

QString aimCoverageLine(const AimChoice& aim) {
  const QString readable = aim.weeksReadable == 0 ? QString("no") : QString::number(aim.weeksReadable);
  return fmt("{} — {} {}, where {} were needed.", aim.label, readable, aim.unit, aim.weeksNeeded);
}

Widget RailExplainer::build(Context& context) const {
  if (coverage.empty() && omissions.empty() && !nextReadLine && !recordReadLine) return {};
  const Theme& theme = Theme::of(context);
  const TextStyle body{
      .family = FontFamily::sans, .size = theme.type.compactBody, .height = 1.5, .color = theme.inkSecondary};
  Widgets items{Text{"NOT SHOWN", theme.monoLabel()}, Gap{9}};
  for (const AimChoice& aim : coverage) {
    const QString rest = aimCoverageLine(aim).mid(aim.label.size());
    items.push_back(RichText{.spans = {{.text = aim.label, .style = body.with({.weight = 500, .color = theme.ink})},
                                       {.text = rest, .style = body}}} |
                    padding(0, 0, 0, 6));
  }
  for (const OmissionNote& note : omissions) {
    items.push_back(
        Column{}({
            Text{note.text, body},
            when(note.detail,
                 [&](const QString& detail) { return Text{detail, body.with({.size = theme.type.footnote})}; }),
        }) |
        padding(0, 0, 0, 6));
  }
  for (const auto& line : {recordReadLine, nextReadLine}) {
    if (line) items.push_back(Text{*line, theme.mono({.color = theme.inkSecondary})} | padding(0, 2, 0, 0));
  }
  return Column{}(std::move(items)) | padding(0, 14, 0, 0) |
         Box{.border = Border{.color = theme.line, .only = Insets(0, 1, 0, 0)}} | padding(0, 22, 0, 0) |
         key("not-shown");
}

}  // namespace tavi
