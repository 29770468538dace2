#include "base/started_thread.h"

#include <mutex>
#include <vector>

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(StartedThread, RunsWorkOnAThreadOfItsOwnAndJoinsItAsItGoes) {
  std::atomic<int> ran = 0;
  std::thread::id where;
  {
    const StartedThread thread([&ran, &where, token = std::make_unique<int>(1)] {
      where = std::this_thread::get_id();
      ran += *token;
    });
  }
  EXPECT_EQ(ran, 1) << "Joined, with work that can only be moved";
  EXPECT_NE(where, std::this_thread::get_id());

  // Many at once, each of them joined.
  std::vector<StartedThread> threads;
  for (int i = 0; i < 50; ++i) threads.emplace_back([&ran] { ++ran; });
  threads.clear();
  EXPECT_EQ(ran, 51);
}

TEST(StartedThread, AsksWorkThatListensToStop) {
  std::atomic<bool> stopped = false;
  StartedThread thread([&stopped](const std::stop_token& stop) {
    while (!stop.stop_requested()) std::this_thread::yield();
    stopped = true;
  });
  EXPECT_TRUE(thread.joinable());
  thread.join();
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(thread.joinable());

  // Given another, it ends the one it had.
  std::atomic<bool> firstEnded = false;
  std::atomic<bool> secondRan = false;
  thread = StartedThread([&firstEnded](const std::stop_token& stop) {
    while (!stop.stop_requested()) std::this_thread::yield();
    firstEnded = true;
  });
  thread = StartedThread([&secondRan] { secondRan = true; });
  EXPECT_TRUE(firstEnded);
  thread.join();
  EXPECT_TRUE(secondRan);
}

}  // namespace
}  // namespace tavi
