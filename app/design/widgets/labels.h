#pragma once

#include <QStringList>

#include "base/notifier.h"
#include "ui/assets/icon.h"
#include "ui/core/widget.h"
#include "ui/paint/color.h"

// Small rows and labels that screens compose.
namespace tavi {

// The monospace label over a card or section. Its text is drawn as given: a caps label comes in capitals, and a date
// or a name inside one keeps its case.
struct Eyebrow {
  QString text;
  std::optional<Color> color;
  std::optional<double> size;

  Widget build(Context& context) const;
};

// The title of a pane, with a line under it and actions at its right.
struct PaneHeading {
  QString title;
  QString subtitle;
  Widget trailing;

  Widget build(Context& context) const;
};

Widget consentSectionLabel(const QString& text);

// "3 more"
struct MoreLink {
  int count = 0;
  Callback onTap;

  Widget build(Context& context) const;
};

// Nothing, not even the title, without lines.
struct TitledBulletList {
  QString title;
  QStringList lines;

  Widget build(Context& context) const;
};

Widget panelReactionButton(Icon icon, const QString& label, Callback onTap);

Widget unattributedDaysLine(const QString& lead, const QString& detail);

struct FigureLabelRow {
  QString figure;
  QString label;

  Widget build(Context& context) const;
};

// Sweeps a band of light over its child while something is being read.
struct ReadingIndicator {
  Widget child;

  Widget build(Context& context) const;
};

// Nothing when no source is still being read.
struct StillReadingLine {
  QStringList sources;

  Widget build(Context& context) const;
};

// Between the words of a change and its figures.
inline constexpr double kChangeCaptionGap = 12;

// A measure before and after.
struct ChangeUpLine {
  QString title;
  QString subtitle;
  QString before;
  QString after;
  double delta = 0;

  Widget build(Context& context) const;
};

// A connected account. Of its token only the end shows, and of a short one nothing.
Widget contextAccountRow(const QString& label, const QString& token, Callback onRemove);

struct DesignPartnerProgressRow {
  int milestone = 0;
  bool done = false;

  Widget build(Context& context) const;
};

}  // namespace tavi
