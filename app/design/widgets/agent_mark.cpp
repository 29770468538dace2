#include "app/design/widgets/agent_mark.h"

#include "app/design/theme.h"
#include "app/model/history_store.h"
#include "base/text.h"
#include "ui/ui.h"

namespace tavi {
namespace {

constexpr char kSeparator[] = " · ";
constexpr std::pair<const char*, const char*> kMonograms[] = {
    {"claude_code", "Cl"}, {"codex", "Cx"}, {"vscode", "VS"}, {"copilot_cli", "Co"}, {"copilot", "Co"}, {"other", "AI"},
};

// The part of an agent's label that stays on one line with its mark.
QString headOf(const QString& label, const QString& agentId) {
  const QString name = historyStoreLabel(agentId);
  return label.startsWith(name) ? name : label.section(' ', 0, 0);
}

}  // namespace

QString agentMonogram(const QString& agentId, const QString& label) {
  for (const auto& [id, monogram] : kMonograms) {
    if (agentId == id) return monogram;
  }
  static const QRegularExpression others("[^A-Za-z0-9]");
  return QString(label).remove(others).leftJustified(2, ' ', true);
}

Widget AgentMark::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QString name = label.value_or(historyStoreLabel(agentId));
  const Color ink = color.value_or(onDark ? Color::white.withAlpha(0.62) : theme.inkSecondary);
  const TextStyle style = theme.mono({ink, size * 0.42}).with({.weight = 600});
  const auto draw = [ink, style, monogram = agentMonogram(agentId, name)](Canvas& canvas, QSizeF box) {
    const QPointF center(box.width() / 2, box.height() / 2);
    canvas.drawCircle(center, box.width() / 2 - 0.4, stroked(ink, 0.8));
    drawText(canvas, monogram, style, center, Alignment::center);
  };
  const Widget mark = CustomPaint{.width = size, .height = size, .painter = draw, .bleed = 1};
  return decorative ? mark : mark | Semantics{name, Role::image} | tooltip(name);
}

QString SourceLine::plainText() const {
  QStringList labels;
  for (const SourceLineItem& item : items) labels << item.label;
  return labels.join(kSeparator);
}

Widget SourceLine::build(Context&) const {
  std::vector<Span> spans;
  for (const auto& [label, agentId] : items) {
    if (!spans.empty()) spans.push_back({kSeparator});
    const QString head = agentId ? headOf(label, *agentId) : QString();
    if (agentId) {
      const AgentMark mark{.agentId = *agentId,
                           .size = style.size.value_or(12) * 1.15,
                           .color = markColor,
                           .onDark = onDark,
                           .decorative = true};
      spans.push_back({.widget = Row{.gap = 4, .shrink = true}({mark, oneLine(head, style) | flexible()})});
    }
    spans.push_back({label.mid(head.size())});
  }
  return RichText{spans, style, maxLines} | announcedAs(plainText());
}

}  // namespace tavi
