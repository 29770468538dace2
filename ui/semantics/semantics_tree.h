#pragma once

#include <vector>

#include "ui/core/node.h"

// The tree as a screen reader meets it: only the nodes that have something to say.
namespace tavi {

// Visits the nodes below `node` that no route covers, in reading order; `visit` answers whether to go inside.
void forEachReachable(const Node& node, const std::function<bool(Node&)>& visit);

std::vector<Node*> semanticChildren(const Node& node);
// Null for the outermost ones.
Node* semanticParent(const Node& node);
// Its label; for a control without one, the texts inside it, else its tooltip.
QString accessibleName(const Node& node);

}  // namespace tavi
