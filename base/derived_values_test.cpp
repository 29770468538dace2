#include "base/derived_values.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace tavi {
namespace {

struct Owner {
  DerivedValues memos;
  mutable std::atomic<int> made = 0;
};

struct Slow {
  explicit Slow(const Owner& owner) : value(++owner.made) {}
  int value;
};

// Made while it asks for another, as one reading builds on another.
struct Built {
  explicit Built(const Owner& owner) : base(owner.memos.of<Slow>(owner).value) {}
  int base;
};

// Threads that ask at once all get the one value, made once; a value made meanwhile on another thread may use it.
TEST(DerivedValues, MakesEachValueOnceForAllThreads) {
  const Owner owner;
  std::vector<const Slow*> seen(8);
  std::latch start(std::ssize(seen) + 1);
  std::vector<std::jthread> threads;
  for (const Slow*& mine : seen) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      mine = &owner.memos.of<Slow>(owner);
    });
  }
  start.arrive_and_wait();
  const Built& built = owner.memos.of<Built>(owner);
  threads.clear();
  for (const Slow* value : seen) EXPECT_EQ(value, &owner.memos.of<Slow>(owner));
  EXPECT_EQ(owner.made, 1);
  EXPECT_EQ(built.base, 1);
}

}  // namespace
}  // namespace tavi
