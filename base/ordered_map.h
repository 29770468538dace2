#pragma once

#include <QString>

#include <unordered_map>
#include <utility>
#include <vector>

namespace tavi {

// A hash map that iterates in insertion order, for tallies whose ties go to the first seen.
// As with a vector, inserting may move the entries.
template <class Key, class Value>
class OrderedMap {
 public:
  using Entry = std::pair<Key, Value>;
  using value_type = Entry;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) (*this)[key] = value;
  }

  Value& operator[](const Key& key) {
    const auto [place, isNew] = places_.try_emplace(key, entries_.size());
    if (isNew) entries_.emplace_back(key, Value{});
    return entries_[place->second].second;
  }

  // Null when the key is not there.
  const Value* find(const Key& key) const {
    const auto place = places_.find(key);
    return place == places_.end() ? nullptr : &entries_[place->second].second;
  }
  Value* find(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

  bool contains(const Key& key) const { return places_.contains(key); }
  Value value(const Key& key, Value fallback = {}) const { return contains(key) ? *find(key) : std::move(fallback); }

  // Linear in the size of the map.
  bool erase(const Key& key) {
    const auto node = places_.extract(key);
    if (!node) return false;
    entries_.erase(entries_.begin() + node.mapped());
    for (auto& [_, place] : places_) place -= place > node.mapped();
    return true;
  }

  void clear() { *this = {}; }

  std::vector<Key> keys() const {
    std::vector<Key> keys;
    for (const Entry& entry : entries_) keys.push_back(entry.first);
    return keys;
  }

  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<Key, std::size_t> places_;
};

}  // namespace tavi
