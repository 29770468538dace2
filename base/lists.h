#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// Eager list operations with this program's rules: sorts are stable, the first maximum wins, sums are 64-bit.
// A `key`, `convert` or `keep` is a callable or a member pointer.
namespace tavi {

template <class Range>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>;

template <class Range, class Convert>
using ConvertedElement = std::remove_cvref_t<std::invoke_result_t<Convert&, const ElementOf<Range>&>>;

template <class Range, class Convert>
std::vector<ConvertedElement<Range, Convert>> mapped(const Range& range, Convert convert) {
  std::vector<ConvertedElement<Range, Convert>> result;
  for (const auto& element : range) result.push_back(std::invoke(convert, element));
  return result;
}

template <class Range, class Keep>
std::vector<ElementOf<Range>> filtered(const Range& range, Keep keep) {
  std::vector<ElementOf<Range>> result;
  for (const auto& element : range) {
    if (std::invoke(keep, element)) result.push_back(element);
  }
  return result;
}

template <class Range>
std::vector<ElementOf<Range>> firstN(const Range& range, std::size_t count) {
  const auto first = std::begin(range);
  return {first, std::next(first, std::min<std::size_t>(count, std::size(range)))};
}

// Stable. A range already in order, as records kept in the order they came often are, is only looked at.
template <class Range, class Key = std::identity>
void sortBy(Range& range, Key key = {}) {
  const auto before = [&](const auto& a, const auto& b) { return std::invoke(key, a) < std::invoke(key, b); };
  if (!std::is_sorted(std::begin(range), std::end(range), before))
    std::stable_sort(std::begin(range), std::end(range), before);
}

template <class Range, class Key = std::identity>
void sortByDescending(Range& range, Key key = {}) {
  const auto before = [&](const auto& a, const auto& b) { return std::invoke(key, b) < std::invoke(key, a); };
  if (!std::is_sorted(std::begin(range), std::end(range), before))
    std::stable_sort(std::begin(range), std::end(range), before);
}

// The first element with the greatest or the least key; null for an empty range.
template <class Range, class Key = std::identity>
const ElementOf<Range>* maxBy(const Range& range, Key key = {}) {
  const ElementOf<Range>* best = nullptr;
  for (const auto& element : range) {
    if (!best || std::invoke(key, *best) < std::invoke(key, element)) best = &element;
  }
  return best;
}

template <class Range, class Key = std::identity>
const ElementOf<Range>* minBy(const Range& range, Key key = {}) {
  const ElementOf<Range>* best = nullptr;
  for (const auto& element : range) {
    if (!best || std::invoke(key, element) < std::invoke(key, *best)) best = &element;
  }
  return best;
}

// The first element that passes; null when none does.
template <class Range, class Keep>
const ElementOf<Range>* firstWhere(const Range& range, Keep keep) {
  for (const auto& element : range) {
    if (std::invoke(keep, element)) return &element;
  }
  return nullptr;
}

template <class Range, class Keep>
int countWhere(const Range& range, Keep keep) {
  int count = 0;
  for (const auto& element : range) count += static_cast<bool>(std::invoke(keep, element));
  return count;
}

template <class Range, class Value>
bool containsValue(const Range& range, const Value& value) {
  return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

// A copy of what a map holds under `key`, if anything.
template <class Map, class Key>
std::optional<typename Map::mapped_type> valueAt(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? std::nullopt : std::optional(found->second);
}

// Integers add up as std::int64_t, anything else as its own type.
template <class Range, class Key = std::identity>
auto sumOf(const Range& range, Key key = {}) {
  using Term = ConvertedElement<Range, Key>;
  std::conditional_t<std::is_integral_v<Term>, std::int64_t, Term> sum{};
  for (const auto& element : range) sum += std::invoke(key, element);
  return sum;
}

template <class Range, class Key = std::identity>
std::optional<double> meanOf(const Range& range, Key key = {}) {
  if (std::empty(range)) return std::nullopt;
  return static_cast<double>(sumOf(range, key)) / static_cast<double>(std::size(range));
}

// The medians differ for an even count: the lower or the upper middle value, or their mean. Nothing for no values.
template <class T>
std::optional<T> lowerMedian(std::vector<T> values) {
  if (values.empty()) return std::nullopt;
  const auto middle = values.begin() + (values.size() - 1) / 2;
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

template <class T>
std::optional<T> upperMedian(std::vector<T> values) {
  if (values.empty()) return std::nullopt;
  const auto middle = values.begin() + values.size() / 2;
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

template <class T>
std::optional<double> meanMedian(const std::vector<T>& values) {
  if (values.empty()) return std::nullopt;
  return (static_cast<double>(*lowerMedian(values)) + static_cast<double>(*upperMedian(values))) / 2;
}

}  // namespace tavi
