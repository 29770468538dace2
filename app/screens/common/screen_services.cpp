#include "app/screens/common/screen_services.h"

namespace tavi {

const ScreenServices& ScreenServicesScope::of(const Context& context) {
  const auto* const provided = context.find<const ScreenServices*>();
  if (!provided) throw std::logic_error("There is no ScreenServicesScope above this view");
  return **provided;
}

}  // namespace tavi
