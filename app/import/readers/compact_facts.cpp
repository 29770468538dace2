#include "app/import/readers/compact_facts.h"

#include "base/text.h"

namespace tavi {

TextId TextPool::find(std::optional<std::string_view> text) {
  if (!text) return 0;
  if (ids_) {
    if (const auto known = ids_->find(*text); known != ids_->end()) return lastId_ = known->second;
  } else {
    for (TextId id = 1; id <= ends_.size(); ++id) {
      if (isText(id, *text)) return lastId_ = id;
    }
  }
  bytes_.append(*text);
  ends_.push_back(bytes_.size());
  texts_.emplace_back(fromUtf8(*text));
  const auto id = TextId(texts_.size() - 1);
  if (ids_) {
    ids_->emplace(*text, id);
  } else if (texts_.size() > kMostLookedThrough) {
    ids_ = std::make_unique<Ids>();
    for (TextId known = 1; known <= id; ++known) ids_->emplace(bytesOf(known), known);
  }
  return lastId_ = id;
}

void TextPool::convertAll(std::optional<QString> (*convert)(const std::optional<QString>&)) {
  for (auto& text : texts_) text = convert(text);
}

}  // namespace tavi
