#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <set>
#include <unordered_map>

#include "base/date_time.h"

namespace tavi {

// Keys in the order in which to let them go when a bound is reached: the lowest rank first, and within a rank the one
// heard longest ago. Each change costs time that grows with the logarithm of their number.
class EvictionOrder {
 public:
  void place(const QString& key, int rank, DateTime at) {
    const auto [entry, isNew] = places_.try_emplace(key, Place{rank, at});
    if (!isNew) {
      if (entry->second == Place{rank, at}) return;
      order_.erase({entry->second, key});
      entry->second = {rank, at};
    }
    order_.emplace(entry->second, key);
  }

  void remove(const QString& key) {
    const auto found = places_.find(key);
    if (found == places_.end()) return;
    order_.erase({found->second, key});
    places_.erase(found);
  }

  // When the key was placed last.
  std::optional<DateTime> placedAt(const QString& key) const {
    const auto found = places_.find(key);
    return found == places_.end() ? std::nullopt : std::optional(found->second.at);
  }

  // The one to let go first, or nothing when there is none.
  const QString* first() const { return order_.empty() ? nullptr : &order_.begin()->second; }
  std::optional<DateTime> firstPlacedAt() const {
    return order_.empty() ? std::nullopt : std::optional(order_.begin()->first.at);
  }

  std::size_t size() const { return places_.size(); }

 private:
  struct Place {
    int rank = 0;
    DateTime at;

    auto operator<=>(const Place&) const = default;
  };

  std::unordered_map<QString, Place> places_;
  std::set<std::pair<Place, QString>> order_;
};

}  // namespace tavi
