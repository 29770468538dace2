#include "base/job_queue.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(JobQueue, RunsTheJobsInTurnOnAThreadOfItsOwn) {
  std::vector<int> done;
  std::future<std::thread::id> where;
  std::future<void> failed;
  std::promise<void> go;
  {
    JobQueue queue;
    queue.add([waiting = go.get_future()] { waiting.wait(); });
    where = queue.add([&] {
      done.push_back(1);
      return std::this_thread::get_id();
    });
    failed = queue.add([] { throw std::runtime_error("no"); });
    queue.add([&] { done.push_back(2); });
    go.set_value();
  }
  EXPECT_EQ(done, (std::vector{1, 2}));
  EXPECT_NE(where.get(), std::this_thread::get_id());
  EXPECT_THROW(failed.get(), std::runtime_error);
}

// What a job holds, such as a document's text, is freed on the queue's thread, and only once the job's result is given:
// the free waits here until the result is received (a bound keeps a wrong order from hanging the test).
TEST(JobQueue, FreesWhatAJobHoldsOnItsThreadAfterGivingItsResult) {
  std::promise<void> received;
  std::promise<std::pair<std::thread::id, bool>> freed;
  JobQueue queue;
  std::shared_ptr<int> held(new int(7), [&, waiting = received.get_future().share()](const int* value) {
    const bool wasReceived = waiting.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    freed.set_value({std::this_thread::get_id(), wasReceived});
    delete value;
  });
  EXPECT_EQ(queue.add([held = std::move(held)] { return *held; }).get(), 7);
  received.set_value();
  const auto [thread, wasReceived] = freed.get_future().get();
  EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_TRUE(wasReceived);
}

}  // namespace
}  // namespace tavi
