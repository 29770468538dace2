#pragma once

#include <vector>

#include "ui/core/node_ref.h"
#include "ui/core/tree.h"

class QKeyEvent;

namespace tavi {

class FocusHandle;

// Keeps the keyboard focus of a tree and routes its keys. While a route is open, the focus stays inside the top one;
// when that closes, the focus goes back to where it was.
class FocusManager final : public TreePart {
 public:
  explicit FocusManager(Tree& tree) : tree_(tree) {}
  static FocusManager& of(Tree& tree);

  Node* focused() const { return focused_.get(); }
  bool hasFocus(const Node& node) const { return focused() == &node; }
  // The ring shows from a Tab until the next press of the pointer.
  bool showsRingOn(const Node& node) const { return hasFocus(node) && usingKeyboard_; }
  bool isWindowActive() const { return windowActive_; }
  void setWindowActive(bool active);

  // Null takes the focus away. A node under a route cannot have it.
  void focus(Node* node);
  // As Tab does: with the ring, and scrolled into view.
  void focusByKeyboard(Node& node);
  // Focuses a node that is being built, once the frame's layout is done.
  void autofocus(Node& node);
  // Ties a state's handle, if there is one, to its node.
  void attach(FocusHandle* handle, Node& node);

  // Offers the key to the focused node and those around it; then Tab moves the focus and the paging keys scroll.
  bool keyPressed(QKeyEvent& event);
  void pointerPressed(Node* innermost, bool onControl);
  // Keeps the focus, and the keys, within `route` until it is released or leaves the tree.
  void trap(Node& route);
  void release(const Node& route);
  // After each layout: grants autofocus.
  void laidOut() override;

 private:
  struct Scope {
    NodeRef route;
    NodeRef focusedBefore;
  };

  Node& scope() const;
  bool moveFocus(bool forwards);
  bool scrollByKey(QKeyEvent& event);

  Tree& tree_;
  NodeRef focused_;
  NodeRef pendingAutofocus_;
  NodeRef lastPressed_;
  std::vector<Scope> scopes_;
  bool usingKeyboard_ = false;
  bool windowActive_ = true;
};

}  // namespace tavi
