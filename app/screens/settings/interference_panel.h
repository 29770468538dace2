#pragma once

#include "app/screens/settings/inferred_rows.h"
#include "ui/core/widget.h"

namespace tavi {

// The four notches of the interference line, beside what each of the rows would say at the chosen one. It keeps
// nothing: its owner stores the notch and builds it again.
struct InterferencePanel {
  std::vector<InferredRow> rows;
  std::optional<InterferenceNotch> line;
  std::function<void(InterferenceNotch)> onLineChanged;
  // Without it no remedy is offered.
  std::function<void(DeclinedRemedy)> onRemedy;

  Widget build(Context& context) const;
};

}  // namespace tavi
