#include "ui/core/context.h"

#include "ui/core/node.h"
#include "ui/core/tree.h"

namespace tavi {
namespace {

// Every context is a node; the base class only keeps the rest of a node out of the views' sight.
const Node& nodeOf(const Context* context) { return *static_cast<const Node*>(context); }

Node* findKeyed(Tree& tree, const QString& key) {
  return tree.root().findFirst([&key](Node& node) {
    const QString* found = node.description().key();
    return found && *found == key && node.isLaidOut();
  });
}

}  // namespace

const void* Context::findProvided(const std::type_info& type) const {
  for (const Node* node = nodeOf(this).provider_; node; node = node->provider_) {
    const Provider* provider = node->provided();
    if (*provider->type == type) return provider->value.get();
  }
  return nullptr;
}

void Context::watch(const ChangeNotifier& source) {
  auto* node = static_cast<Node*>(this);
  node->watched_.push_back(source.listen([node] { node->markNeedsBuild(); }));
}

QSizeF Context::windowSize() {
  Tree& tree = nodeOf(this).tree();
  watch(tree.resized());
  return tree.size();
}

bool Context::reducedMotion() const {
  const Motion* motion = find<Motion>();
  return motion && motion->reduced;
}

Clock& Context::clock() const { return nodeOf(this).tree().clock(); }

QRectF Context::rect() const { return nodeOf(this).transformTo().mapRect(nodeOf(this).bounds()); }

std::optional<QRectF> Context::rectOf(const QString& key) const {
  const Node* node = findKeyed(nodeOf(this).tree(), key);
  return node ? std::optional(node->rect()) : std::nullopt;
}

bool Context::isInViewport() const { return !nodeOf(this).visibleRect().isEmpty(); }

void Context::ensureVisible(const RevealOptions& options) {
  for (Node* node = nodeOf(this).parent(); node; node = node->parent()) node->reveal(nodeOf(this), options);
}

void Context::ensureVisible(const QString& key, const RevealOptions& options) {
  if (Node* node = findKeyed(nodeOf(this).tree(), key)) node->ensureVisible(options);
}

}  // namespace tavi
