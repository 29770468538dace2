#include "ui/core/component_nodes.h"

#include "ui/core/builders.h"
#include "ui/core/tree.h"

namespace tavi {
namespace {

class ProviderNode final : public NodeOf<Provider, ProxyNode> {
  void update(const Provider* previous) override {
    const Provider& now = widget();
    if (previous && previous != &now &&
        (*previous->type != *now.type || !now.equals(previous->value.get(), now.value.get()))) {
      markDescendantsForBuild();
    }
    setChild(now.child);
  }

  const Provider* provided() const override { return &widget(); }
};

class LayoutBuilderNode final : public NodeOf<LayoutBuilder> {
  void update(const LayoutBuilder*) override { builtFor_.reset(); }

  QSizeF performLayout(const Constraints& constraints) override {
    if (builtFor_ != constraints) {
      builtFor_ = constraints;
      setChild(widget().builder(*this, constraints));
    }
    return Node::performLayout(constraints);
  }

  std::optional<Constraints> builtFor_;
};

}  // namespace

void StatelessNode::rebuild(const void*) { setChild(description().kind()->build(description().description(), *this)); }

void StatefulNode::rebuild(const void* previous) {
  if (!state_) state_ = description().kind()->createState();
  state_->context_ = this;
  state_->description_ = description().description();
  if (!previous) {
    state_->init();
  } else if (previous != state_->description_) {
    state_->widgetChanged(previous);
  }
  clearNeedsBuild();
  setChild(state_->build(*this));
}

void StatefulNode::dispose() {
  state_->tasks_.cancelAll();
  state_->subscriptions_.clear();
  state_->dispose();
  state_.reset();
}

StateBase::StateBase() = default;

StateBase::~StateBase() = default;

void StateBase::setState() { static_cast<Node*>(context_)->markNeedsBuild(); }

void StateBase::listen(const ChangeNotifier& source, Callback onChange) {
  subscriptions_.push_back(source.listen(std::move(onChange)));
}

void StateBase::afterFrame(Callback callback) {
  auto* node = static_cast<Node*>(context_);
  node->tree().afterFrame(*node, std::move(callback));
}

Widget Watch::build(Context& context) const {
  context.watch(source);
  return builder();
}

NodePtr Provider::createNode() { return std::make_unique<ProviderNode>(); }

NodePtr LayoutBuilder::createNode() { return std::make_unique<LayoutBuilderNode>(); }

}  // namespace tavi
