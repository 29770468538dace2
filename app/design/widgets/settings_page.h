#pragma once

#include "ui/core/widget.h"

namespace tavi {

// The width of a pane's column of content, the same on every pane that reads as a page.
inline constexpr double kPaneColumnWidth = 760;

// A scrolling pane of `SettingsSection`s under its heading, in a column of readable width.
struct SettingsPage {
  QString title;
  QString subtitle;
  Widgets sections;

  Widget build(Context& context) const;
};

// A setting whose control stands at the right of its words.
struct SettingsRow {
  QString title;
  QString explanation;
  Widget control;

  Widget build(Context& context) const;
};

}  // namespace tavi
