#include "app/import/readers/compact_facts.h"

#include <sys/mman.h>

#include <atomic>
#include <new>

#include "base/text.h"

namespace tavi {

namespace {

// The pages of a run: a quarter of a megabyte, or one block of more.
constexpr std::size_t kRunBytes = 256 << 10;

}  // namespace

// At the start of its pages. It counts its blocks, and one more while a thread still adds to it.
struct BlockPages::Run {
  std::atomic<std::size_t> holders{1};
  std::size_t bytes = 0;
  std::size_t usedWords = 0;

  static Run* map(std::size_t bytes) {
    void* const pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    Run* const run = new (pages) Run();
    run->bytes = bytes;
    run->usedWords = firstWord();
    return run;
  }

  void release() {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
    const std::size_t length = bytes;
    this->~Run();
    ::munmap(this, length);
  }

  std::uint64_t* words() { return reinterpret_cast<std::uint64_t*>(this); }
  // The first after the run itself.
  static constexpr std::size_t firstWord() { return (sizeof(Run) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t); }
};

BlockPages::~BlockPages() {
  if (current_) current_->release();
}

std::pair<std::uint64_t*, BlockPages::Run*> BlockPages::take(std::size_t words) {
  constexpr std::size_t kRunWords = kRunBytes / sizeof(std::uint64_t);
  if (words > (kRunWords - Run::firstWord()) / 2) {
    // A large block has its run alone, held by the block only.
    Run* const alone = Run::map((Run::firstWord() + words) * sizeof(std::uint64_t));
    return {alone->words() + Run::firstWord(), alone};
  }
  if (!current_ || current_->usedWords + words > kRunWords) {
    if (current_) current_->release();
    current_ = Run::map(kRunBytes);
  }
  std::uint64_t* const block = current_->words() + current_->usedWords;
  current_->usedWords += words;
  current_->holders.fetch_add(1, std::memory_order_relaxed);
  return {block, current_};
}

void PackedBlockDeleter::operator()(std::uint64_t* block) const {
  if (run) {
    run->release();
  } else {
    delete[] block;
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
