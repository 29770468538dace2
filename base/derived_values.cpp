#include "base/derived_values.h"

#include <map>
#include <mutex>

namespace tavi {

struct DerivedValues::Slots {
  struct Slot {
    std::once_flag made;
    std::shared_ptr<void> value;
  };
  std::mutex mutex;  // Over the map; a value is made outside it, so that making one may ask for another.
  std::map<std::type_index, Slot> slots;
};

DerivedValues::DerivedValues() : slots_(std::make_unique<Slots>()) {}
DerivedValues::DerivedValues(const DerivedValues&) : DerivedValues() {}
DerivedValues& DerivedValues::operator=(const DerivedValues&) {
  slots_ = std::make_unique<Slots>();
  return *this;
}
DerivedValues::~DerivedValues() = default;

void* DerivedValues::valueOf(std::type_index type, Make make, const void* owner) const {
  Slots::Slot* slot = nullptr;
  {
    const std::lock_guard lock(slots_->mutex);
    slot = &slots_->slots[type];
  }
  // A value that failed to be made is tried again on the next use.
  std::call_once(slot->made, [&] { slot->value = make(owner); });
  return slot->value.get();
}

}  // namespace tavi
