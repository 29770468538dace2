#include "app/screens/common/controller_scope.h"

namespace tavi {

StateAreas& TaviControllerScope::read(const Context& context) {
  const auto* const provided = context.find<StateAreas*>();
  if (!provided) throw std::logic_error("There is no TaviControllerScope above this view");
  return **provided;
}

}  // namespace tavi
