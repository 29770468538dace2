#include "ui/semantics/semantics_tree.h"

#include <QStringList>

namespace tavi {
namespace {

bool isContent(Role role) { return role == Role::text || role == Role::image || role == Role::heading; }

bool isSilent(const SemanticsInfo& info) {
  return info.label.isEmpty() && (isContent(info.role) || info.role == Role::group);
}

QString tooltipOf(const Node& node) {
  for (const Node* outer = node.parent(); outer && !outer->semantics(); outer = outer->parent()) {
    if (const auto message = outer->tooltip()) return *message;
  }
  for (const Node* inner = node.child(); inner; inner = inner->child()) {
    if (const auto message = inner->tooltip()) return *message;
  }
  return {};
}

// A dialog given no name is known by its title, the first heading inside it.
QString firstHeadingIn(const Node& node);

}  // namespace

void forEachReachable(const Node& node, const std::function<bool(Node&)>& visit) {
  for (size_t i = 0; i < node.children().size(); ++i) {
    if (node.reaches(i) && visit(*node.children()[i])) forEachReachable(*node.children()[i], visit);
  }
}

std::vector<Node*> semanticChildren(const Node& node) {
  const SemanticsInfo own = node.semantics().value_or(SemanticsInfo());
  std::vector<Node*> children;
  if (own.replacesChildren) return children;
  const bool speaksForContent = own.takesNameFromChildren && own.label.isEmpty();
  forEachReachable(node, [&](Node& inner) {
    const std::optional<SemanticsInfo> info = inner.semantics();
    if (!info) return true;
    if (isSilent(*info)) return !info->replacesChildren;
    if (!speaksForContent || !isContent(info->role)) children.push_back(&inner);
    return false;
  });
  return children;
}

Node* semanticParent(const Node& node) {
  for (Node* outer = node.parent(); outer; outer = outer->parent()) {
    const std::optional<SemanticsInfo> info = outer->semantics();
    if (info && !isSilent(*info)) return outer;
  }
  return nullptr;
}

QString accessibleName(const Node& node) {
  const SemanticsInfo own = node.semantics().value_or(SemanticsInfo());
  if (own.label.isEmpty() && own.role == Role::dialog) return firstHeadingIn(node);
  if (!own.label.isEmpty() || !own.takesNameFromChildren) return own.label;
  QStringList texts;
  forEachReachable(node, [&texts](Node& inner) {
    const std::optional<SemanticsInfo> info = inner.semantics();
    if (info && isContent(info->role) && !info->label.isEmpty()) texts << info->label;
    return !info || (info->role == Role::group && !info->replacesChildren);
  });
  return texts.isEmpty() ? tooltipOf(node) : texts.join(", ");
}

namespace {

QString firstHeadingIn(const Node& node) {
  QString title;
  forEachReachable(node, [&title](Node& inner) {
    if (!title.isEmpty()) return false;
    const std::optional<SemanticsInfo> info = inner.semantics();
    if (info && info->role == Role::heading) title = info->label;
    return title.isEmpty() && (!info || info->role != Role::dialog);
  });
  return title;
}

}  // namespace

}  // namespace tavi
