#include "app/import/readers/compact_facts.h"

#include "base/text.h"

namespace tavi {

TextId TextPool::idOf(std::optional<std::string_view> text) {
  if (!text) return 0;
  if (lastId_ != 0 && *text == lastText_) return lastId_;
  lastText_ = *text;
  if (const auto known = ids_.find(*text); known != ids_.end()) return lastId_ = known->second;
  texts_.emplace_back(fromUtf8(*text));
  return lastId_ = ids_[std::string(*text)] = TextId(texts_.size() - 1);
}

void TextPool::convertAll(std::optional<QString> (*convert)(const std::optional<QString>&)) {
  for (auto& text : texts_) text = convert(text);
}

}  // namespace tavi
