#pragma once

#include "app/design/charts/glyph_painters.h"
#include "base/json.h"
#include "ui/core/widget.h"

// The marks and the fixed explanations that every consent row and dialog shares.
namespace tavi {

// "sending now", "some inside are sending", "would send if you turn it on"
QString boundaryDotLabel(BoundaryDotState state);

// Whether something crosses this machine's boundary now, 8 by 8.
struct BoundaryDot {
  BoundaryDotState state = BoundaryDotState::wouldSend;

  Widget build(Context& context) const;
};

// The three states, each with its label.
struct BoundaryLegend {
  Widget build(Context& context) const;
};

// What Cloud sync sends, and what it reads back.
struct CloudSyncDetails {
  Widget build(Context& context) const;
};

// A context pack as it would be sent, in a monospace box.
struct CoachPayloadView {
  JsonObject pack;

  Widget build(Context& context) const;
};

}  // namespace tavi
