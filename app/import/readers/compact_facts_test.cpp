#include "app/import/readers/compact_facts.h"

#include <algorithm>
#include <set>

#include "base/testing/testing.h"

namespace tavi {
namespace {

// A file may name a few texts or very many; each keeps the id of its first appearance either way, ids in that order.
TEST(TextPool, GivesATextTheIdOfItsFirstAppearanceHoweverManyThereAre) {
  for (const int count : {3, 40}) {
    TextPool pool;
    EXPECT_EQ(pool.idOf(std::nullopt), 0U);
    for (int round = 0; round < 3; ++round) {
      for (int index = 0; index < count; ++index) {
        // Texts that differ only in their length or their last byte, and an empty one.
        const std::string text = std::string(std::size_t(index % 4), 'x') + char('a' + index / 4);
        const std::string_view asked = index == 0 ? std::string_view() : std::string_view(text);
        ASSERT_EQ(pool.idOf(asked), TextId(index + 1)) << count << " " << round << " " << index;
        ASSERT_EQ(pool.idOf(asked), TextId(index + 1));
      }
    }
    ASSERT_EQ(std::ssize(pool.all()), count + 1);
    EXPECT_EQ(pool.all()[0], std::nullopt);
    EXPECT_EQ(pool.all()[1], QString());
    EXPECT_EQ(pool[3], QString("xxa"));
  }
}

// Texts of any length that differ in a single byte, wherever it lies, have fingerprints of their own.
TEST(Fingerprint, TellsApartTextsThatDifferInOneByte) {
  std::set<Fingerprint> seen;
  std::size_t texts = 0;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string text(length, 'u');
    for (std::size_t at = 0; at <= length; ++at) {
      std::string changed = text;
      if (at < length) changed[at] = 'v';
      seen.insert(fingerprintOf(changed));
      ++texts;
      EXPECT_EQ(fingerprintOf(changed), fingerprintOf(std::string(changed)));
    }
  }
  EXPECT_EQ(seen.size(), texts);
  EXPECT_EQ(fingerprintOf(std::nullopt), kNoFingerprint);
  EXPECT_NE(fingerprintOf(""), kNoFingerprint);
}

// Blocks from runs enough to fill more than one stretch of address room keep their words whatever order they are freed
// in, with the pages that cut them gone first.
TEST(BlockPages, KeepsEachBlockUntilItIsFreedInAnyOrder) {
  constexpr std::size_t kWords = 48'000;  // Two to a run.
  constexpr std::size_t kBlocks = 60;     // In several regions.
  constexpr std::size_t kAloneWords = 160'000;
  std::vector<PackedBlock> blocks;
  {
    BlockPages pages;
    for (std::size_t index = 0; index < kBlocks; ++index) {
      const auto [room, run] = pages.take(kWords);
      std::fill(room, room + kWords, index);
      blocks.emplace_back(room, PackedBlockDeleter{run});
    }
    const auto [room, run] = pages.take(kAloneWords);  // A run of its own.
    std::fill(room, room + kAloneWords, kBlocks);
    blocks.emplace_back(room, PackedBlockDeleter{run});
  }
  const auto expectKept = [&](std::size_t index) {
    ASSERT_TRUE(blocks[index]);
    const std::size_t words = index == kBlocks ? kAloneWords : kWords;
    EXPECT_EQ(std::count(blocks[index].get(), blocks[index].get() + words, index), std::ptrdiff_t(words)) << index;
  };
  for (std::size_t index = 0; index < blocks.size(); index += 3) blocks[index].reset();
  for (std::size_t index = 1; index < blocks.size(); index += 3) expectKept(index);
  for (std::size_t index = blocks.size(); index-- > 0;) {
    if (blocks[index]) expectKept(index);
    blocks[index].reset();
  }
}

}  // namespace
}  // namespace tavi
