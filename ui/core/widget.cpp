#include "ui/core/widget.h"

#include "ui/core/node.h"
#include "ui/core/run.h"

namespace tavi {
namespace {

class KeyedNode final : public NodeOf<Keyed, ProxyNode> {
  void update(const Keyed*) override { setChild(widget().child); }
};

}  // namespace

struct Widget::Shared {
  const WidgetKind* kind;
  const void* description;
  int references = 1;
};

Widget::Widget(const WidgetKind* kind, const void* description) : shared_(new Shared{kind, description}) {}

Widget::Widget(Widgets run) {
  if (!run.empty()) *this = Run{std::move(run)};
}

Widget::Widget(const Widget& other) : shared_(other.shared_) {
  if (shared_) ++shared_->references;
}

Widget& Widget::operator=(Widget other) noexcept {
  std::swap(shared_, other.shared_);
  return *this;
}

Widget::~Widget() {
  if (!shared_ || --shared_->references > 0) return;
  shared_->kind->destroy(shared_->description);
  delete shared_;
}

const WidgetKind* Widget::kind() const { return shared_ ? shared_->kind : nullptr; }

const void* Widget::description() const { return shared_->description; }

const QString* Widget::key() const {
  if (!shared_ || shared_->kind->createNode != &Keyed::createNode) return nullptr;
  return &static_cast<const Keyed*>(description())->key;
}

const Widgets* Widget::run() const {
  return kind() == &kKind<Run> ? &static_cast<const Run*>(description())->widgets : nullptr;
}

NodePtr Keyed::createNode() { return std::make_unique<KeyedNode>(); }

Keyed key(QString name) { return {.key = std::move(name)}; }

Widgets eachIndex(qsizetype count, const std::function<Widget(int)>& make) {
  Widgets widgets;
  for (int index = 0; index < count; ++index) widgets.push_back(make(index));
  return widgets;
}

Widgets separated(Widgets widgets, const Widget& separator) {
  Widgets joined;
  for (Widget& widget : widgets) {
    if (!widget) continue;
    if (!joined.empty()) joined.push_back(separator);
    joined.push_back(std::move(widget));
  }
  return joined;
}

}  // namespace tavi
