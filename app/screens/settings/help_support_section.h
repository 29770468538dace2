#pragma once

#include "ui/core/widget.h"

namespace tavi {

// Asks the team behind Tavi a question, reports a bug or suggests an idea, and lists this installation's requests with
// where each stands.
struct HelpSupportSection {
  static StatePtr createState();
};

}  // namespace tavi
