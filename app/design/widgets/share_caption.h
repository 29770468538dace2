#pragma once

#include <optional>

#include "ui/core/widget.h"

namespace tavi {

// The title and captions on a shareable page of the first-run reveal: a column centred in its height, each line at
// most 640 wide, in fixed light colours for the film's dark ground.
struct ShareCaption {
  QString title;
  std::optional<QString> subtitle;
  std::optional<QString> figureLine;  // In the mono caption style.
  std::optional<QString> footnote;
  bool compact = false;  // A smaller headline.

  Widget build(Context& context) const;
};

}  // namespace tavi
