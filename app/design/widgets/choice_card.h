#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// One answer among several, as a card that fills its width. A tap is reported whether or not it is the chosen one.
struct ChoiceCard {
  QString label;
  QString description;
  bool chosen = false;
  Callback onTap;
  bool compact = false;
  // Whether others may be chosen beside it.
  bool multiple = false;
  Widget trailing;

  Widget build(Context& context) const;
};

// A line of the app's own wording, set off by a rule at its left.
struct WordingQuote {
  QString text;
  bool accented = false;

  Widget build(Context& context) const;
};

}  // namespace tavi
