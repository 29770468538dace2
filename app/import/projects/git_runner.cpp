#include "app/import/projects/git_runner.h"

#include "base/files.h"
#include "base/process.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kMaxRunning = 3;
constexpr Duration kTimeLimit = 10s;
constexpr QLatin1StringView kBranchPrefix("refs/heads/");

}  // namespace

// A call's claim on a slot. It gives up its slot, or its place in the queue, also when the call is cancelled.
class GitRunner::Turn {
 public:
  explicit Turn(GitRunner& runner) : runner_(runner) {
    if (runner_.running_ < kMaxRunning) {
      ++runner_.running_;
      granted_.resolve();
    } else {
      runner_.waiting_.push_back(this);
    }
  }

  Turn(const Turn&) = delete;

  ~Turn() {
    if (!granted_.isSettled()) {
      std::erase(runner_.waiting_, this);
    } else if (runner_.waiting_.empty()) {
      --runner_.running_;
    } else {
      runner_.waiting_.back()->granted_.resolve();
      runner_.waiting_.pop_back();
    }
  }

  Future<> granted() const { return granted_.future(); }

 private:
  GitRunner& runner_;
  Promise<> granted_;
};

Task<std::optional<QString>> GitRunner::call(QString workingDirectory, QStringList arguments) {
  const Turn turn(*this);
  co_await turn.granted();
  if (!folderExists(workingDirectory)) co_return std::nullopt;
  arguments.prepend("--no-pager");
  const auto output = co_await runProcess({.program = "git",
                                           .arguments = arguments,
                                           .workingDirectory = workingDirectory,
                                           .environment = {{"GIT_OPTIONAL_LOCKS", "0"}},
                                           .timeLimit = kTimeLimit});
  if (!output || output->exitCode != 0) co_return std::nullopt;
  co_return QString::fromUtf8(output->out);
}

std::optional<QString> branchNameFromRef(const QString& ref) {
  QString name = trim(ref);
  if (name.startsWith(kBranchPrefix)) name = trim(name.mid(kBranchPrefix.size()));
  if (name.isEmpty() || name == u"HEAD") return std::nullopt;
  return name;
}

std::optional<QString> shortRefName(const QString& ref) {
  for (const auto prefix : {kBranchPrefix, QLatin1StringView("refs/remotes/origin/")}) {
    if (ref.startsWith(prefix)) return ref.mid(prefix.size());
  }
  if (ref.isEmpty() || ref.startsWith(u"refs/tags/")) return std::nullopt;
  return ref;
}

}  // namespace tavi
