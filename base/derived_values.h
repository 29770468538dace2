#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace tavi {

// Values derived from one immutable owner, one of each type, made on first use. They may point into the owner: a copy
// of the owner starts without them. Main thread only.
class DerivedValues {
 public:
  DerivedValues() = default;
  DerivedValues(const DerivedValues&) {}
  DerivedValues& operator=(const DerivedValues&) {
    values_.clear();
    return *this;
  }

  template <class Value, class Owner>
  Value& of(const Owner& owner) const {
    std::shared_ptr<void>& slot = values_[typeid(Value)];
    if (!slot) slot = std::make_shared<Value>(owner);
    return *static_cast<Value*>(slot.get());
  }

 private:
  mutable std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace tavi
