#include "app/import/readers/compact_facts.h"

#include <sys/mman.h>

#include "base/text.h"

namespace tavi {

std::uint64_t* PackedBlockDeleter::allocate(std::size_t words) {
  if (words < kMappedWords) return new std::uint64_t[words];
  void* const block =
      ::mmap(nullptr, words * sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return static_cast<std::uint64_t*>(block);
}

void PackedBlockDeleter::operator()(std::uint64_t* block) const {
  if (words_ < kMappedWords) {
    delete[] block;
  } else {
    ::munmap(block, words_ * sizeof(std::uint64_t));
  }
}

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
