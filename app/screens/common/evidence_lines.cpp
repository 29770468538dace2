#include "app/screens/common/evidence_lines.h"

#include "app/design/design.h"

namespace tavi {
namespace {

Widget line(const QString& text, const Theme& theme) {
  return Text{text, {.size = theme.type.compactBody, .height = 1.45, .color = theme.ink}};
}

}  // namespace

Widget EvidenceLine::build(Context& context) const {
  const Widget text = line(evidenceLineText(evidence), Theme::of(context));
  const std::optional<QString> missing = missingEvidenceSentence(evidence);
  if (!missing) return text;
  return Row{.gap = 4}({text | flexible(), EmptyStateExplainer{*missing}});
}

Widget LastRunLine::build(Context& context) const { return line(lastRunLineText(start, days), Theme::of(context)); }

}  // namespace tavi
