#pragma once

#include <QAccessible>
#include <QHash>

#include <cstdint>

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

  // After each frame that built something: drops the interfaces of nodes that have gone, and tells of the changes of
  // name or checked state in the others. A frame that only moved or repainted what was built costs nothing here.
  void refresh();
  void announceFocus();
  // For a message that appears without the focus.
  void announce(Node& node);

 private:
  struct Exposed {
    NodeRef node;
    QAccessible::Id id = 0;
    QString name;
    bool checked = false;
  };

  QWidget& window_;
  Tree& tree_;
  QHash<const Node*, Exposed> exposed_;
  std::uint64_t refreshedAtBuild_ = 0;
};

}  // namespace tavi
