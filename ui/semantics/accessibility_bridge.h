#pragma once

#include <QAccessible>
#include <QHash>

#include "ui/core/node_ref.h"

class QWidget;

namespace tavi {

class Tree;

// Shows a window's tree to screen readers through QAccessible. Nodes get their interfaces only when one asks.
class AccessibilityBridge {
 public:
  // Both outlive the bridge.
  AccessibilityBridge(QWidget& window, Tree& tree);
  ~AccessibilityBridge();

  QWidget& window() const { return window_; }
  Tree& tree() const { return tree_; }
  // Null stands for the window.
  QAccessibleInterface* interfaceOf(Node* node);

  // After each frame: drops the interfaces of nodes that have gone, and tells of the changes in the others.
  void refresh();
  void announceFocus();
  // For a message that appears without the focus.
  void announce(Node& node);

 private:
  struct Exposed {
    NodeRef node;
    QAccessible::Id id = 0;
    QString name;
    QAccessible::State state;
  };

  QWidget& window_;
  Tree& tree_;
  QHash<const Node*, Exposed> exposed_;
};

}  // namespace tavi
