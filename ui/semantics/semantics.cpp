#include "ui/semantics/semantics.h"

#include "ui/core/node.h"
#include "ui/text/text.h"

namespace tavi {
namespace {

class SemanticsNode final : public NodeOf<Semantics, ProxyNode> {
  std::optional<SemanticsInfo> semantics() const override {
    return SemanticsInfo{.role = widget().role, .label = widget().label, .replacesChildren = widget().replacesChildren};
  }
};

}  // namespace

NodePtr Semantics::createNode() { return std::make_unique<SemanticsNode>(); }

Semantics announcedAs(QString label) {
  return {.label = std::move(label), .role = Role::text, .replacesChildren = true};
}

Semantics decorative() { return {.replacesChildren = true}; }

Widget Heading::build(Context&) const {
  return Text{.text = text, .style = style, .align = align} |
         Semantics{.label = text, .role = Role::heading, .replacesChildren = true};
}

}  // namespace tavi
