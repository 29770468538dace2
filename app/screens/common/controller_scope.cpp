#include "app/screens/common/controller_scope.h"

namespace tavi {

TaviController& TaviControllerScope::read(const Context& context) {
  const auto* const provided = context.find<TaviController*>();
  if (!provided) throw std::logic_error("There is no TaviControllerScope above this view");
  return **provided;
}

}  // namespace tavi
