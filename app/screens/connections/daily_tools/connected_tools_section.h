#pragma once

#include "ui/controls/text_field.h"

namespace tavi {

// The tools that are paired with the account, and the field that pairs another by its code or link.
struct ConnectedToolsSection {
  TextController& entry;  // Outlives the section.

  static StatePtr createState();
};

}  // namespace tavi
