#include "base/task.h"

#include "base/testing/testing.h"
#include "base/worker.h"

namespace tavi {
namespace {

Task<int> doubled(Future<int> input) { co_return 2 * co_await input; }

TEST(TaskScope, ATaskWhoseOwnerIsGoneIsNeverResumed) {
  const Promise<int> input;
  bool resumed = false;
  bool cleanedUp = false;
  auto scope = std::make_unique<TaskScope>();
  scope->start([&]() -> Task<> {
    const Subscription local([&] { cleanedUp = true; });
    co_await doubled(input.future());
    resumed = true;
  });
  input.resolve(1);  // The resumption is already queued.
  scope.reset();
  drainEvents();
  EXPECT_TRUE(cleanedUp);
  EXPECT_FALSE(resumed);
}

TEST(TaskScope, ATaskMayDestroyItsOwnScope) {
  auto scope = std::make_unique<TaskScope>();
  int steps = 0;
  scope->start([&]() -> Task<> {
    co_await yieldToEventLoop();
    scope.reset();
    ++steps;
    co_await yieldToEventLoop();
    ++steps;
  });
  drainEvents();
  EXPECT_EQ(steps, 1);
}

TEST(TaskScope, AnExceptionGoesToTheAwaiterOrTheLog) {
  const auto failing = []() -> Task<int> {
    co_await yieldToEventLoop();
    throw std::runtime_error("broken");
  };
  const CapturedLog log;
  TaskScope scope;
  EXPECT_THROW(waitFor(scope.share(failing)), std::runtime_error);
  scope.start(failing);
  drainEvents();
  EXPECT_THAT(log.lines(), testing::ElementsAre("A task failed: broken"));
  EXPECT_TRUE(scope.isIdle());
}

TEST(WithTimeout, GivesTheResultOrNothing) {
  FakeClock clock;
  TaskScope scope;
  const Promise<int> early;
  const auto answered = scope.share(withTimeout(clock, 2s, doubled(early.future())));
  const auto late = scope.share(withTimeout(clock, 2s, doubled(Promise<int>().future())));
  early.resolve(4);
  clock.advance(2s);
  EXPECT_EQ(waitFor(answered), 8);
  EXPECT_EQ(waitFor(late), std::nullopt);
}

TEST(Timer, RepeatsUntilItsOwnCallbackDestroysIt) {
  FakeClock fake;
  for (Clock* clock : {static_cast<Clock*>(&fake), &systemClock()}) {
    auto timer = std::make_unique<Timer>(*clock);
    int ticks = 0;
    timer->every(1ms, [&] {
      if (++ticks == 3) timer.reset();
    });
    fake.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return !timer; }));
    EXPECT_EQ(ticks, 3);
  }
}

TEST(Worker, SendsMessagesBeforeItsResultAndStopsWithItsTask) {
  int progress = 0;
  EXPECT_EQ(waitFor(runInBackground([&](const WorkerLink& link) {
              link.post([&] { progress = 1; });
              return 7;
            })),
            7);
  EXPECT_EQ(progress, 1);

  TaskScope scope;
  scope.start(runOnThread([&](const WorkerLink& link) {
    link.post([&] { progress = 2; });
    while (!link.stopRequested()) {
    }
  }));
  scope.cancelAll();
  drainEvents();
  EXPECT_EQ(progress, 1);
}

}  // namespace
}  // namespace tavi
