#pragma once

#include "base/notifier.h"
#include "ui/assets/icon.h"
#include "ui/core/widget.h"

namespace tavi {

struct EmptyStateAction {
  QString label;
  Callback handler;
};

// A small glyph beside an empty reading. It opens a note that says why, with a remedy when there is one.
struct EmptyStateExplainer {
  QString explanation;
  std::optional<EmptyStateAction> action;

  static StatePtr createState();
};

// Stands in the middle of a pane or list that has nothing yet, and says what would fill it.
struct EmptyPane {
  Icon icon = Icon::inbox;
  QString title;
  QString message;
  std::optional<EmptyStateAction> action;

  Widget build(Context& context) const;
};

}  // namespace tavi
