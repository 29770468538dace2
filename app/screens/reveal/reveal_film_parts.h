#pragma once

#include <optional>

#include "app/readings/patterns/reveal/reveal_facts.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

// What the film's scenes share: its check box, its Continue, and the sentence on the stores it could not read.
namespace tavi {

// 14 × 14, filled with a check when `checked`, else an outline.
Widget filmCheckBox(bool checked);

Widget filmContinueButton(Callback onPressed);

// "Cursor is on this Mac but could not be read — what follows leaves it out.", or nothing when every store was read.
std::optional<QString> unreadableStoresSentence(const RevealFacts& facts);

}  // namespace tavi
