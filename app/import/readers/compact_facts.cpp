#include "app/import/readers/compact_facts.h"

#include <sys/mman.h>

#include <atomic>
#include <new>

#include "base/text.h"

namespace tavi {

namespace {

// The pages of a run: a megabyte, or one block of more. Each run given back is a call into the kernel that stops the
// other threads a moment; a quarter of that took a few milliseconds more of the fold of a year, for no less memory.
constexpr std::size_t kRunBytes = 1 << 20;
// The address room that runs are cut from, one after another: it takes nothing until its pages are written.
constexpr std::size_t kRegionBytes = 8 << 20;

void* mapPages(std::size_t bytes, int flags = 0) {
  void* const pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return pages;
}

}  // namespace

// Address room for the runs of one `BlockPages`. Once a run is freed its pages are given back and its room is kept:
// with other threads at work, that is several times quicker than unmapping each run on its own. The room is unmapped
// once its last run is freed. It counts its runs, and one more while runs are still cut from it.
struct BlockPages::Region {
  std::atomic<std::size_t> holders{1};
  char* pages = nullptr;
  std::size_t usedBytes = 0;

  static Region* map() {
    auto* const pages = static_cast<char*>(mapPages(kRegionBytes, MAP_NORESERVE));
    // In pages of the common size, as runs mapped on their own would be, so that each run's pages go back whole.
    ::madvise(pages, kRegionBytes, MADV_NOHUGEPAGE);
    auto* const region = new Region();
    region->pages = pages;
    return region;
  }

  void release() {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
    ::munmap(pages, kRegionBytes);
    delete this;
  }
};

// At the start of its pages. It counts its blocks, and one more while a thread still adds to it.
struct BlockPages::Run {
  std::atomic<std::size_t> holders{1};
  std::size_t bytes = 0;
  std::size_t usedWords = 0;
  Region* region = nullptr;  // None for a large block's run, which is mapped alone.

  static Run* at(void* pages, std::size_t bytes, Region* region) {
    Run* const run = new (pages) Run();
    run->bytes = bytes;
    run->usedWords = firstWord();
    run->region = region;
    return run;
  }

  void release() {
    if (holders.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
    const std::size_t length = bytes;
    Region* const from = region;
    this->~Run();
    if (!from) {
      ::munmap(this, length);
      return;
    }
    ::madvise(this, length, MADV_DONTNEED);
    from->release();
  }

  std::uint64_t* words() { return reinterpret_cast<std::uint64_t*>(this); }
  // The first after the run itself.
  static constexpr std::size_t firstWord() { return (sizeof(Run) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t); }
};

BlockPages::~BlockPages() {
  if (current_) current_->release();
  if (region_) region_->release();
}

std::pair<std::uint64_t*, BlockPages::Run*> BlockPages::take(std::size_t words) {
  constexpr std::size_t kRunWords = kRunBytes / sizeof(std::uint64_t);
  if (words > (kRunWords - Run::firstWord()) / 2) {
    // A large block has its run alone, held by the block only.
    const std::size_t bytes = (Run::firstWord() + words) * sizeof(std::uint64_t);
    Run* const alone = Run::at(mapPages(bytes), bytes, nullptr);
    return {alone->words() + Run::firstWord(), alone};
  }
  if (!current_ || current_->usedWords + words > kRunWords) {
    if (current_) current_->release();
    if (!region_ || region_->usedBytes == kRegionBytes) {
      if (region_) region_->release();
      region_ = Region::map();
    }
    current_ = Run::at(region_->pages + region_->usedBytes, kRunBytes, region_);
    region_->usedBytes += kRunBytes;
    region_->holders.fetch_add(1, std::memory_order_relaxed);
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
