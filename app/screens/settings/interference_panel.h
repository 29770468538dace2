#pragma once

#include "app/screens/settings/inferred_rows.h"
#include "app/screens/settings/tuning_panel.h"

namespace tavi {

// The four notches of the interference line, beside what each of the rows would say at the chosen one. It keeps
// nothing: its owner stores the notch and builds it again.
struct InterferencePanel {
  std::vector<InferredRow> rows;
  std::optional<InterferenceNotch> line;
  std::function<void(InterferenceNotch)> onLineChanged;
  // Without it no remedy is offered.
  std::function<void(DeclinedRemedy)> onRemedy;
  // With any, a switcher leads to them, and `title` names the panel's own section there.
  std::vector<TuningSection> extraSections;
  QString title = "Interference";

  Widget build(Context& context) const;
};

}  // namespace tavi
