#include "ui/input/focus_manager.h"

#include <QKeyEvent>

#include <algorithm>

#include "ui/core/tree.h"
#include "ui/input/focus.h"
#include "ui/input/input_target.h"

namespace tavi {
namespace {

// The tab stops in reading order, with `current` among them even if it is none, to mark the place.
void collectTabStops(Node& node, const Node* current, std::vector<Node*>& stops) {
  if (&node == current || (node.input() && node.input()->isTabStop())) stops.push_back(&node);
  for (size_t i = 0; i < node.children().size(); ++i) {
    if (node.reaches(i)) collectTabStops(*node.children()[i], current, stops);
  }
}

// The nodes that take input, among them the views that scroll by key.
void collectInputs(Node& node, std::vector<Node*>& found) {
  if (node.input()) found.push_back(&node);
  for (const NodePtr& child : node.children()) collectInputs(*child, found);
}

}  // namespace

Node& FocusManager::scope() const { return scopes_.empty() ? tree_.root() : *scopes_.back().route.get(); }

void FocusManager::setWindowActive(bool active) {
  if (std::exchange(windowActive_, active) != active && focused_) focused_->input()->focusChanged();
}

void FocusManager::focus(Node* node) {
  if (node == focused() || (node && !node->isWithin(scope()))) return;
  if (const NodeRef before = std::exchange(focused_, node)) before->input()->focusChanged();
  if (focused_) focused_->input()->focusChanged();
  tree_.host().focusMoved();
}

void FocusManager::autofocus(Node& node) {
  // The first to ask wins, unless it lies around the newcomer.
  if (!pendingAutofocus_ || !pendingAutofocus_->isWithin(scope()) || node.isWithin(*pendingAutofocus_.get())) {
    pendingAutofocus_ = &node;
  }
}

void FocusManager::attach(FocusHandle* handle, Node& node) {
  if (!handle) return;
  handle->node_ = &node;
  if (std::exchange(handle->requested_, false)) pendingAutofocus_ = &node;
}

void FocusManager::trap(Node& route) {
  const NodeRef before = focused_;
  focus(nullptr);
  scopes_.push_back({&route, before});
}

void FocusManager::release(const Node& route) {
  const auto found = std::ranges::find(scopes_, &route, [](const Scope& scope) { return scope.route.get(); });
  if (found == scopes_.end()) return;
  const NodeRef before = found->focusedBefore;
  if (const auto above = scopes_.erase(found); above != scopes_.end()) {
    above->focusedBefore = before;
  } else {
    focus(nullptr);
    // Where the focus came from has gone: the first control below takes it, so that the keys go on acting.
    if (!pendingAutofocus_) pendingAutofocus_ = before ? before.get() : &scope();
  }
}

FocusManager& FocusManager::of(Tree& tree) { return tree.part<FocusManager>(); }

void FocusManager::laidOut() {
  const NodeRef node = std::exchange(pendingAutofocus_, {});
  if (!node) return;
  // A route, or the window's root, asks for its first tab stop.
  const bool isRoute = node.get() == &tree_.root() || std::ranges::find(scopes_, node.get(), [](const Scope& scope) {
                                                        return scope.route.get();
                                                      }) != scopes_.end();
  if (!isRoute) return focus(node.get());
  std::vector<Node*> stops;
  collectTabStops(*node.get(), nullptr, stops);
  if (!stops.empty()) focus(stops.front());
}

void FocusManager::pointerPressed(Node* innermost, bool onControl) {
  lastPressed_ = innermost;
  if (!focused_) return;
  if (std::exchange(usingKeyboard_, false)) focused_->markNeedsPaint();
  const bool outside = !innermost || !innermost->isWithin(*focused());
  if (outside && !onControl && focused_->input()->editsText()) focus(nullptr);
}

bool FocusManager::keyPressed(QKeyEvent& event) {
  Node& limit = scope();
  // With the focus nowhere, a page's own shortcuts still work: keys start at the `Focus` that asked for them.
  Node* start = focused();
  if (!start) start = limit.findFirst([](Node& node) { return node.as<Focus>() && node.as<Focus>()->autofocus; });
  for (Node* node = start ? start : &limit; node; node = node == &limit ? nullptr : node->parent()) {
    if (node->input() && node->input()->keyPressed(event)) return true;
  }
  if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) {
    return moveFocus(event.key() == Qt::Key_Tab && !(event.modifiers() & Qt::ShiftModifier));
  }
  return scrollByKey(event);
}

bool FocusManager::moveFocus(bool forwards) {
  std::vector<Node*> stops;
  collectTabStops(scope(), focused(), stops);
  if (stops.empty()) return false;
  if (!forwards) std::ranges::reverse(stops);
  auto next = std::ranges::find(stops, focused());
  if (next == stops.end() || ++next == stops.end()) next = stops.begin();
  focusByKeyboard(**next);
  return true;
}

void FocusManager::focusByKeyboard(Node& node) {
  usingKeyboard_ = true;
  focus(&node);
  node.markNeedsPaint();
  node.ensureVisible();
}

// Scrolls the view that holds the focus, else the one last clicked in, else the largest.
bool FocusManager::scrollByKey(QKeyEvent& event) {
  std::vector<Node*> views;
  collectInputs(scope(), views);
  const auto preference = [this](const Node* view) {
    const auto holds = [view](const NodeRef& node) { return node && node->isWithin(*view); };
    const double area = view->size().width() * view->size().height();
    return std::tuple(holds(focused_), holds(lastPressed_), holds(focused_) || holds(lastPressed_) ? -area : area);
  };
  std::ranges::stable_sort(views, std::greater(), preference);
  return std::ranges::any_of(views, [&event](Node* view) { return view->input()->scrollByKey(event.key()); });
}

}  // namespace tavi
