#pragma once

namespace tavi {

class Node;

// Whether `node` is a text that cut itself short, with an ellipsis, to fit its lines. For tests that look for clipping.
bool cutsItsText(const Node& node);

}  // namespace tavi
