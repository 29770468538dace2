#include "ui/semantics/accessibility_bridge.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <algorithm>

#include "ui/core/tree.h"
#include "ui/input/focus_manager.h"
#include "ui/input/input_target.h"
#include "ui/semantics/semantics_tree.h"

namespace tavi {
namespace {

bool isChecked(const Node& node) {
  const std::optional<SemanticsInfo> info = node.semantics();
  return info && info->checked.value_or(false);
}

QHash<const QObject*, AccessibilityBridge*>& bridges() {
  static QHash<const QObject*, AccessibilityBridge*> byWindow;
  return byWindow;
}

QAccessible::Role qtRole(Role role) {
  switch (role) {
    case Role::group: return QAccessible::Grouping;
    case Role::text: return QAccessible::StaticText;
    case Role::heading: return QAccessible::Heading;
    case Role::image: return QAccessible::Graphic;
    case Role::button: return QAccessible::Button;
    case Role::link: return QAccessible::Link;
    case Role::checkbox: return QAccessible::CheckBox;
    case Role::radio: return QAccessible::RadioButton;
    case Role::tab: return QAccessible::PageTab;
    case Role::slider: return QAccessible::Slider;
    case Role::progress: return QAccessible::ProgressBar;
    case Role::field: return QAccessible::EditableText;
    case Role::dialog: return QAccessible::Dialog;
    case Role::alert: return QAccessible::Notification;
  }
  return QAccessible::NoRole;
}

// The children of `scope`, which is a node or the whole tree.
struct Children {
  AccessibilityBridge* bridge;
  std::vector<Node*> nodes;

  Children(AccessibilityBridge* bridge, const Node* scope) : bridge(bridge) {
    if (scope) nodes = semanticChildren(*scope);
  }

  int count() const { return static_cast<int>(nodes.size()); }
  QAccessibleInterface* at(int index) const {
    return index >= 0 && index < count() ? bridge->interfaceOf(nodes[index]) : nullptr;
  }
  int lastIndexWhere(const std::function<bool(QAccessibleInterface*)>& matches) const {
    int index = count() - 1;
    while (index >= 0 && !matches(at(index))) --index;
    return index;
  }
  int indexOf(const QAccessibleInterface* child) const {
    return lastIndexWhere([child](QAccessibleInterface* candidate) { return candidate == child; });
  }
  QAccessibleInterface* under(QPoint point) const {
    return at(lastIndexWhere([point](QAccessibleInterface* candidate) { return candidate->rect().contains(point); }));
  }
};

class AccessibleNode final : public QAccessibleInterface,
                             public QAccessibleActionInterface,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  AccessibleNode(AccessibilityBridge& bridge, Node& node) : bridge_(bridge), node_(&node) {}

  bool isValid() const override { return static_cast<bool>(node_); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bridge_.window().windowHandle(); }
  QAccessible::Role role() const override { return qtRole(info().role); }

  QAccessibleInterface* parent() const override {
    return bridge_.interfaceOf(node_ ? semanticParent(*node_.get()) : nullptr);
  }
  int childCount() const override { return children().count(); }
  QAccessibleInterface* child(int index) const override { return children().at(index); }
  int indexOfChild(const QAccessibleInterface* child) const override { return children().indexOf(child); }
  QAccessibleInterface* childAt(int x, int y) const override { return children().under({x, y}); }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && node_) return accessibleName(*node_.get());
    const bool tellsValue =
        kind == QAccessible::Value || (kind == QAccessible::Description && info().role != Role::field);
    return tellsValue ? info().value : QString();
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value && input()) input()->replaceText(0, -1, text);
  }

  QRect rect() const override {
    return node_ ? node_->rect().toAlignedRect().translated(bridge_.window().mapToGlobal(QPoint())) : QRect();
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    state.invalid = !node_;
    if (!node_) return state;
    const SemanticsInfo now = info();
    state.disabled = !now.enabled;
    state.checkable = now.checked.has_value();
    state.checked = now.checked.value_or(false);
    state.editable = now.role == Role::field;
    state.modal = now.role == Role::dialog;
    state.focusable = input() && input()->isTabStop();
    state.focused = FocusManager::of(bridge_.tree()).hasFocus(*node_.get());
    state.offscreen = !node_->isInViewport();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    const Role kind = info().role;
    if (type == QAccessible::ActionInterface && input() && kind != Role::text) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    if (type == QAccessible::TextInterface && (kind == Role::text || kind == Role::field)) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface && kind == Role::field && input() && input()->editsText()) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return nullptr;
  }

  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& name) override {
    if (!input() || !info().enabled) return;
    name == pressAction() ? input()->activate() : FocusManager::of(bridge_.tree()).focus(node_.get());
  }

  // Text can be read from here; it is selected with the keys.
  QString text(int start, int end) const override { return content().mid(start, end < 0 ? -1 : end - start); }
  int characterCount() const override { return static_cast<int>(content().size()); }
  int cursorPosition() const override {
    return input() ? input()->inputMethodQuery(Qt::ImAbsolutePosition).toInt() : 0;
  }
  int selectionCount() const override { return 0; }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return rect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {
    if (node_) node_->ensureVisible();
  }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // As the keys would edit it, within its limits.
  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    if (input()) input()->replaceText(start, end, text);
  }

 private:
  SemanticsInfo info() const { return node_ ? node_->semantics().value_or(SemanticsInfo()) : SemanticsInfo(); }
  InputTarget* input() const { return node_ ? node_->input() : nullptr; }
  Children children() const { return {&bridge_, node_.get()}; }
  QString content() const { return info().role == Role::field ? info().value : info().label; }

  AccessibilityBridge& bridge_;
  NodeRef node_;
};

class AccessibleWindow final : public QAccessibleWidget {
 public:
  explicit AccessibleWindow(QWidget& window) : QAccessibleWidget(&window, QAccessible::Window) {}

  int childCount() const override { return children().count(); }
  QAccessibleInterface* child(int index) const override { return children().at(index); }
  int indexOfChild(const QAccessibleInterface* child) const override { return children().indexOf(child); }
  QAccessibleInterface* childAt(int x, int y) const override { return children().under({x, y}); }

 private:
  Children children() const {
    AccessibilityBridge* bridge = bridges().value(object());
    return {bridge, bridge ? &bridge->tree().root() : nullptr};
  }
};

QAccessibleInterface* createInterface(const QString&, QObject* object) {
  const AccessibilityBridge* bridge = bridges().value(object);
  return bridge ? new AccessibleWindow(bridge->window()) : nullptr;
}

}  // namespace

AccessibilityBridge::AccessibilityBridge(QWidget& window, Tree& tree) : window_(window), tree_(tree) {
  QAccessible::installFactory(createInterface);
  bridges().insert(&window, this);
}

AccessibilityBridge::~AccessibilityBridge() {
  bridges().remove(&window_);
  for (const Exposed& exposed : std::as_const(exposed_)) QAccessible::deleteAccessibleInterface(exposed.id);
}

QAccessibleInterface* AccessibilityBridge::interfaceOf(Node* node) {
  if (!node) return QAccessible::queryAccessibleInterface(&window_);
  Exposed& exposed = exposed_[node];
  if (!exposed.node) {
    // A new node can have the address of one that has just gone.
    if (exposed.id) QAccessible::deleteAccessibleInterface(exposed.id);
    auto* created = new AccessibleNode(*this, *node);
    exposed = {node, QAccessible::registerAccessibleInterface(created), accessibleName(*node), isChecked(*node)};
  }
  return QAccessible::accessibleInterface(exposed.id);
}

void AccessibilityBridge::refresh() {
  if (std::exchange(refreshedAtBuild_, tree_.builds()) == tree_.builds()) return;
  for (const Node* key : exposed_.keys()) {
    Exposed& exposed = exposed_[key];
    if (!exposed.node) {
      QAccessible::deleteAccessibleInterface(exposed_.take(key).id);
      continue;
    }
    QAccessibleInterface* accessible = QAccessible::accessibleInterface(exposed.id);
    const QString name = accessibleName(*exposed.node.get());
    if (std::exchange(exposed.name, name) != name) {
      QAccessibleEvent event(accessible, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&event);
    }
    const bool checked = isChecked(*exposed.node.get());
    if (std::exchange(exposed.checked, checked) != checked) {
      QAccessible::State changed;
      changed.checked = true;
      QAccessibleStateChangeEvent event(accessible, changed);
      QAccessible::updateAccessibility(&event);
    }
  }
}

void AccessibilityBridge::announceFocus() {
  Node* focused = FocusManager::of(tree_).focused();
  if (!QAccessible::isActive() || !focused || !focused->semantics()) return;
  QAccessibleEvent event(interfaceOf(focused), QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

void AccessibilityBridge::announce(Node& node) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(interfaceOf(&node), QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&event);
}

}  // namespace tavi
