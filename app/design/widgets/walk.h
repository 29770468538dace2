#pragma once

#include "base/notifier.h"
#include "base/task.h"
#include "ui/core/widget.h"

// The frames of guided, step-by-step screens.
namespace tavi {

// A title and subtitle over a body that fills the remaining height.
struct OnboardingSection {
  QString title;
  QString subtitle;
  bool scrolls = true;
  Widget child;

  Widget build(Context& context) const;
};

// The top of a guided walk on the night ground: where the walk stands ("1 OF 2"), and a control at the right.
struct WalkHeader {
  QString label;
  Widget trailing;

  Widget build(Context& context) const;
};

// An answer of a walk step, or a quiet way out of one: an outlined label on the night ground.
struct WalkChoice {
  QString label;
  Callback onTap;

  Widget build(Context& context) const;
};

// Centres the children of one step, and scrolls them when they do not fit.
Widget walkStepBody(Widgets children);

// Cross-fades between the tour's pictures, under the scrims that keep text on them readable.
struct TourMediaFrame {
  QString id;
  Widget child;

  Widget build(Context& context) const;
};

// The round control that opens and closes the share panel.
Widget shareControl(bool open, Callback onTap);

// Calls `report` the first time that its child is in view, and again later only if that answered false.
struct NoticeShownTracker {
  std::function<Task<bool>()> report;
  Widget child;

  static StatePtr createState();
};

}  // namespace tavi
