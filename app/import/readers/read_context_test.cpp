#include "app/import/readers/read_context.h"

#include <array>
#include <thread>

#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

// The pool's threads are kept from call to call: each call still gives every index once, never one lane to two jobs
// at a time, and an exception or a call from within a job leaves the pool working.
TEST(ReadContext, GivesEachIndexOnceOnALaneOfItsOwnCallAfterCall) {
  constexpr std::size_t kThreads = 4;
  const ReadContext context({.threads = kThreads});
  for (std::size_t count = 0; count < 40; ++count) {
    std::vector<std::atomic<int>> calls(count % 9);
    std::array<std::atomic<int>, kThreads> working{};
    std::atomic<int> laneShared = 0;
    std::atomic<int> laneBeyond = 0;
    context.inParallel(calls.size(), [&](std::size_t index, std::size_t lane) {
      if (lane >= kThreads) return void(++laneBeyond);
      if (working[lane]++ > 0) ++laneShared;
      ++calls[index];
      --working[lane];
    });
    EXPECT_TRUE(std::ranges::all_of(calls, [](const std::atomic<int>& made) { return made == 1; })) << count;
    EXPECT_EQ(laneShared, 0);
    EXPECT_EQ(laneBeyond, 0);
  }

  EXPECT_THROW(context.inParallel(6,
                                  [](std::size_t index, std::size_t) {
                                    if (index == 2) throw std::runtime_error("failed");
                                  }),
               std::runtime_error);
  std::atomic<int> inner = 0;
  context.inParallel(
      3, [&](std::size_t, std::size_t) { context.inParallel(2, [&](std::size_t, std::size_t) { ++inner; }); });
  EXPECT_EQ(inner, 6);
}

// Lists of any lengths, more of them than lanes, empty ones and all items on one lane among them: each item is done
// once, whether lanes help each other or not; on one thread, the lists one after another, each in its order.
TEST(ReadContext, GivesEachItemOfTheLanesListsOnceEachListInItsOrder) {
  for (const auto [threads, helping] : {std::pair(4, ReadContext::Helping::others),
                                        {4, ReadContext::Helping::none},
                                        {1, ReadContext::Helping::others},
                                        {1, ReadContext::Helping::none}}) {
    const ReadContext context({.threads = std::size_t(threads)});
    for (const std::vector<std::size_t>& lengths :
         std::vector<std::vector<std::size_t>>{{}, {0, 0, 0, 0}, {90, 0, 0, 0}, {1, 2, 3, 4}, {0, 40, 7, 0, 13, 2}}) {
      std::vector<std::vector<std::size_t>> itemsOfLane;
      std::size_t count = 0;
      for (const std::size_t length : lengths) {
        auto& items = itemsOfLane.emplace_back();
        for (std::size_t item = 0; item < length; ++item) items.push_back(count++);
      }
      std::vector<std::atomic<int>> calls(count);
      std::mutex lock;
      std::vector<std::size_t> done;
      context.inLanes(
          itemsOfLane,
          [&](std::size_t item, std::size_t) {
            ++calls[item];
            const std::scoped_lock locked(lock);
            done.push_back(item);
          },
          helping);
      EXPECT_TRUE(std::ranges::all_of(calls, [](const std::atomic<int>& made) { return made == 1; })) << count;
      if (threads == 1) EXPECT_TRUE(std::ranges::is_sorted(done)) << count;
    }
  }
}

// Where lanes help none, one done with its items leaves the others' alone: lane 1 is done with its one item while lane
// 0 is still at its first, which waits long enough that lane 1 would take lane 0's second.
TEST(ReadContext, LeavesEachLaneItsOwnItemsWhereLanesHelpNone) {
  const ReadContext context({.threads = 2});
  std::array<std::atomic<std::size_t>, 3> laneOf{};
  std::array<std::atomic<bool>, 3> isDone{};
  context.inLanes(
      {{0, 1}, {2}},
      [&](std::size_t item, std::size_t lane) {
        if (item == 0) {
          while (!isDone[2]) std::this_thread::yield();
          for (int wait = 0; wait < 100 && !isDone[1]; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        laneOf[item] = lane;
        isDone[item] = true;
      },
      ReadContext::Helping::none);
  EXPECT_EQ(laneOf[0], 0);
  EXPECT_EQ(laneOf[1], 0);
  EXPECT_EQ(laneOf[2], 1);
}

// A failed item, or a stop asked for, ends the work: the lanes take no more items, and it is thrown again.
TEST(ReadContext, EndsTheLanesListsAtAFailureOrAStop) {
  const ReadContext context({.threads = 4});
  std::vector<std::vector<std::size_t>> itemsOfLane(4);
  for (std::size_t item = 0; item < 4000; ++item) itemsOfLane[item % 4].push_back(item);
  std::atomic<int> done = 0;
  EXPECT_THROW(context.inLanes(itemsOfLane,
                               [&](std::size_t item, std::size_t) {
                                 if (item == 0) throw std::runtime_error("failed");
                                 volatile int spin = 0;
                                 while (spin < 2'000) spin = spin + 1;
                                 ++done;
                               }),
               std::runtime_error);
  EXPECT_LT(done.load(), 3999);

  std::stop_source stop;
  const ReadContext stopping({.threads = 4}, {}, stop.get_token());
  done = 0;
  EXPECT_THROW(stopping.inLanes(itemsOfLane,
                                [&](std::size_t, std::size_t) {
                                  if (++done == 10) stop.request_stop();
                                }),
               ImportStopped);
  EXPECT_LT(done.load(), 4000);
}

// Until it is waited for, its calls are made on its own thread alone, however many jobs they have, and the pool is left
// to the caller; with one thread it is done before the caller goes on. Its result, or what it throws, comes when it is
// waited for.
TEST(ReadContext, DoesWorkBesideThePoolOnOneThreadOfItsOwn) {
  for (const std::size_t threads : {4, 1}) {
    const ReadContext context({.threads = threads});
    std::thread::id besideThread;
    std::atomic<bool> isElsewhere = false;
    std::promise<void> called;
    auto beside = context.beside([&] {
      besideThread = std::this_thread::get_id();
      context.inParallel(200, [&](std::size_t, std::size_t lane) {
        if (lane != 0 || std::this_thread::get_id() != besideThread) isElsewhere = true;
        volatile int spin = 0;  // Long enough that other threads would take some of the jobs.
        while (spin < 20'000) spin = spin + 1;
      });
      called.set_value();
      return 7;
    });
    if (threads == 1) EXPECT_EQ(besideThread, std::this_thread::get_id());
    called.get_future().wait();
    EXPECT_EQ(beside.get(), 7);
    EXPECT_NE(besideThread == std::this_thread::get_id(), threads > 1);
    EXPECT_FALSE(isElsewhere) << threads;
    EXPECT_THROW(context.beside([] { throw std::runtime_error("failed"); }).get(), std::runtime_error);
  }
}

// A folder listed again after its entries are taken, or when there was no room left to keep them, is read afresh.
TEST(ReadContext, KeepsListedFoldersWithinItsBound) {
  const ScratchFolder home;
  home.write("a/1", "");
  home.write("a/2", "");
  home.write("b/3", "");
  ListedFolders listed(2);
  for (const char* folder : {"a", "b"}) listed.keep(home.path(folder), *listFolderEntries(home.path(folder)));
  home.write("a/4", "");
  home.write("b/5", "");
  const auto names = [&](const char* folder) { return mapped(*listed.take(home.path(folder)), &FolderEntry::name); };
  EXPECT_EQ(names("a"), (std::vector<QString>{"1", "2"}));
  EXPECT_EQ(names("a"), (std::vector<QString>{"1", "2", "4"}));
  EXPECT_EQ(names("b"), (std::vector<QString>{"3", "5"}));
}

}  // namespace
}  // namespace tavi
