#include "ui/input/focus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "ui/core/tree.h"
#include "ui/input/focus_manager.h"
#include "ui/input/input_target.h"

namespace tavi {
namespace {

class FocusNode final : public NodeOf<Focus, ProxyNode>, InputTarget {
  void update(const Focus* previous) override {
    if (widget().autofocus && !(previous && previous->autofocus)) FocusManager::of(tree()).autofocus(*this);
    FocusManager::of(tree()).attach(widget().handle, *this);
    setChild(widget().child);
  }

  InputTarget* input() override { return this; }

  void focusChanged() override {
    if (widget().handle) widget().handle->notifyListeners();
  }

  bool keyPressed(QKeyEvent& event) override { return widget().onKey && widget().onKey(KeyEvent::from(event)); }
};

}  // namespace

KeyEvent KeyEvent::from(const QKeyEvent& event) {
  return {static_cast<Qt::Key>(event.key()), event.modifiers(), event.text(), event.isAutoRepeat()};
}

void FocusHandle::requestFocus() {
  requested_ = !node_;
  if (node_) FocusManager::of(node_->tree()).focus(node_.get());
}

void FocusHandle::unfocus() {
  requested_ = false;
  if (hasFocus()) FocusManager::of(node_->tree()).focus(nullptr);
}

bool FocusHandle::hasFocus() const { return node_ && FocusManager::of(node_->tree()).hasFocus(*node_.get()); }

NodePtr Focus::createNode() { return std::make_unique<FocusNode>(); }

bool copyToClipboard(const QString& text) {
  QClipboard& clipboard = *QGuiApplication::clipboard();
  clipboard.setText(text);
  return clipboard.text() == text;
}

}  // namespace tavi
