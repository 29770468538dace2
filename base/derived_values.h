#pragma once

#include <memory>
#include <typeindex>

namespace tavi {

// Values derived from one immutable owner, one of each type, made on first use. They may point into the owner: a copy
// of the owner starts without them. Any thread may ask for one: a value being made on another thread is waited for,
// never made twice. What a value does after it is made is its own affair; most are for the main thread only.
class DerivedValues {
 public:
  DerivedValues();
  DerivedValues(const DerivedValues&);
  DerivedValues& operator=(const DerivedValues&);
  ~DerivedValues();

  template <class Value, class Owner>
  Value& of(const Owner& owner) const {
    constexpr Make make = [](const void* from) -> std::shared_ptr<void> {
      return std::make_shared<Value>(*static_cast<const Owner*>(from));
    };
    return *static_cast<Value*>(valueOf(typeid(Value), make, &owner));
  }

 private:
  using Make = std::shared_ptr<void> (*)(const void* owner);
  void* valueOf(std::type_index type, Make make, const void* owner) const;

  struct Slots;
  std::unique_ptr<Slots> slots_;
};

}  // namespace tavi
