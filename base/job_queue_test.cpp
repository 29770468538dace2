#include "base/job_queue.h"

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

}  // namespace
}  // namespace tavi
