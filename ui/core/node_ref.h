#pragma once

#include <memory>

namespace tavi {

class Node;

// A pointer to a node that turns null when the node leaves the tree.
class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(Node* node);

  Node* get() const { return slot_ ? *slot_ : nullptr; }
  Node* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::shared_ptr<Node*> slot_;
};

}  // namespace tavi
