#pragma once

#include "ui/core/widget.h"
#include "ui/paint/text_style.h"

namespace tavi {

// The round monogram of a coding agent, by its history-store id.
struct AgentMark {
  QString agentId;
  double size = 16;
  std::optional<QString> label;  // The agent's own name by default.
  std::optional<Color> color;
  bool onDark = false;      // For a backdrop that is dark in both themes.
  bool decorative = false;  // No tooltip, and nothing for screen readers.

  Widget build(Context& context) const;
};

QString agentMonogram(const QString& agentId, const QString& label);

struct SourceLineItem {
  QString label;
  std::optional<QString> agentId;
};

// Where a reading comes from: its items on a line, separated by dots, each agent led by its mark.
struct SourceLine {
  std::vector<SourceLineItem> items;
  TextStyle style;
  std::optional<Color> markColor;
  bool onDark = false;
  int maxLines = 1;

  QString plainText() const;
  Widget build(Context& context) const;
};

}  // namespace tavi
