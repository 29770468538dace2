#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <random>
#include <thread>

#include "app/model/testing/check_in_builder.h"
#include "app/store/open_journal_store.h"
#include "app/store/testing/scratch_store.h"
#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using Stopwatch = std::chrono::steady_clock;

const DateTime kNow = "2025-03-05T12:00"_at;

CheckIn numbered(std::size_t number) { return checkInAt(kNow + seconds(number)).note(fmt("kites {}", number)); }

std::vector<CheckIn> firstCheckIns(std::size_t count) {
  std::vector<CheckIn> checkIns;
  while (checkIns.size() < count) checkIns.push_back(numbered(checkIns.size()));
  return checkIns;
}

// What a writer has reported as saved, in memory that outlives it.
struct Progress {
  std::atomic<bool> opened;
  std::atomic<int> checkIns;
  std::atomic<int> setting;
};

[[noreturn]] void writeUntilKilled(const StorePaths& paths, Progress& saved) {
  const StoreOpenResult opened = openRepository(paths, kScratchCipherKey, kNow);
  if (!opened) _exit(1);
  WorkRecordRepository& repository = **opened;
  saved.opened = true;
  std::vector<CheckIn> checkIns = *repository.store().readCheckIns();
  for (;;) {
    checkIns.push_back(numbered(checkIns.size()));
    if (!repository.store().writeCheckIns(checkIns)) _exit(2);
    saved.checkIns = int(checkIns.size());
    if (!repository.settings().setValue("count", checkIns.size())) _exit(3);
    saved.setting = int(checkIns.size());
  }
}

// Each round starts from a plain journal, and kills its writer either while it encrypts that or while it saves.
// TAVI_KILL_ROUNDS asks for a longer run.
TEST(Durability, AKilledWriterLosesNothingThatItReportedSaved) {
  constexpr int kSeeded = 20;
  const int rounds = qEnvironmentVariable("TAVI_KILL_ROUNDS", "16").toInt();
  void* const shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  std::mt19937 random(std::random_device{}());
  Stopwatch::duration timeToOpen{};
  int killedWhileOpening = 0;

  for (int round = 0; round < rounds; ++round) {
    const ScratchFolder folder;
    const StorePaths paths{folder.path()};
    ASSERT_TRUE((*openRepository(paths, std::nullopt, kNow))->store().writeCheckIns(firstCheckIns(kSeeded)));
    Progress& saved = *new (shared) Progress{false, kSeeded, 0};

    const auto start = Stopwatch::now();
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) writeUntilKilled(paths, saved);
    if (round % 2 == 0) {
      while (!saved.opened && Stopwatch::now() - start < 30s) std::this_thread::sleep_for(100us);
      timeToOpen = Stopwatch::now() - start;
    }
    std::this_thread::sleep_for(timeToOpen * std::uniform_real_distribution()(random));
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    killedWhileOpening += !saved.opened;

    const StoreOpenResult opened = openRepository(paths, kScratchCipherKey, kNow);
    ASSERT_TRUE(opened) << opened.error().error.message;
    WorkRecordRepository& repository = **opened;
    const std::vector<CheckIn> checkIns = *repository.store().readCheckIns();
    ASSERT_GE(std::ssize(checkIns), saved.checkIns);
    ASSERT_EQ(checkIns, firstCheckIns(checkIns.size()));
    ASSERT_EQ(repository.store().journalIndex().recall("kites", 100'000, kNow)->size(), checkIns.size());
    ASSERT_GE(repository.settings().valueOf("count").as<int>().value_or(0), saved.setting);
    ASSERT_TRUE(repository.store().db().checkIntegrity());
  }
  RecordProperty("killedWhileOpening", killedWhileOpening);
  munmap(shared, sizeof(Progress));
}

// While it lives, nothing can be written past the first bytes of any file.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    const rlimit limit{bytes, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  void (*previousHandler_)(int);
  rlimit previous_{};
};

template <class Action>
bool succeedsOnFullDisk(rlim_t bytes, Action action) {
  const FullDisk full(bytes);
  return static_cast<bool>(action());
}

TEST(Durability, AFullDiskIsAnErrorAndKeepsTheOldData) {
  const CapturedLog log;
  ScratchStore scratch;
  ASSERT_TRUE(scratch.store().writeCheckIns(firstCheckIns(2)));
  ASSERT_TRUE(scratch.settings().setValue("count", 2));

  EXPECT_FALSE(succeedsOnFullDisk(4, [&] { return scratch.store().writeCheckIns(firstCheckIns(3)); }));
  EXPECT_FALSE(succeedsOnFullDisk(4, [&] { return scratch.settings().setValue("count", 3); }));
  EXPECT_THAT(selectColumn(scratch.store().db(), "SELECT count(*) FROM check_ins"), testing::ElementsAre("2"));
  EXPECT_EQ(*readFile(scratch.paths().settings()), R"({"count":2})");

  ASSERT_TRUE(scratch.store().writeCheckIns(firstCheckIns(3)));
  scratch.reopen();
  EXPECT_EQ(*scratch.store().readCheckIns(), firstCheckIns(3));
}

TEST(Durability, AFullDiskNeverSetsAJournalAside) {
  for (const std::optional<QString>& key : {std::optional(kScratchCipherKey), std::optional<QString>()}) {
    const ScratchFolder folder;
    const StorePaths paths{folder.path()};
    ASSERT_TRUE((*openRepository(paths, key, kNow))->store().writeCheckIns(firstCheckIns(2)));

    // Without a key, there is room to open the plain file but not for its encrypted copy.
    EXPECT_FALSE(succeedsOnFullDisk(key ? 4 : 40'000, [&] { return openRepository(paths, kScratchCipherKey, kNow); }));
    EXPECT_EQ(*(*openRepository(paths, kScratchCipherKey, kNow))->store().readCheckIns(), firstCheckIns(2));
  }
}

}  // namespace
}  // namespace tavi
