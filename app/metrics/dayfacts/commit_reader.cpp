#include "app/metrics/dayfacts/commit_reader.h"

#include <QSet>

#include "base/text.h"

namespace tavi {
namespace {

constexpr QChar kFieldSeparator = u'\x1f';

// Hash, author time, the ref that led to the commit, and subject.
QString logFormat() { return "--format=" + QStringList{"%H", "%at", "%S", "%s"}.join(kFieldSeparator); }

struct LoggedCommit {
  QString hash;
  DayFactsCommit commit;
};

std::optional<LoggedCommit> parseLogLine(const QString& line, const QString& repository) {
  const QStringList fields = line.split(kFieldSeparator);
  const auto seconds = fields.size() < 4 ? std::nullopt : parseInt(fields[1]);
  if (!seconds) return std::nullopt;
  return LoggedCommit{fields[0],
                      {.at = DateTime::fromMilliseconds(truncateToInt64(double(*seconds) * 1000)),
                       .repository = repository,
                       .branch = shortRefName(fields[2]),
                       .subject = fields.mid(3).join(kFieldSeparator)}};
}

QSet<QString> linesOf(const QString& output) {
  const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
  return {lines.begin(), lines.end()};
}

}  // namespace

Task<std::optional<QString>> CommitReader::userEmailFor(QString directory) {
  if (!emails_.contains(directory)) {
    const auto output = co_await git_.call(directory, {"config", "user.email"});
    emails_[directory] = nonBlank(output);
  }
  co_return emails_[directory];
}

Task<RepositoryCommits> CommitReader::commitsForRepository(QString label, QString directory, Date day) {
  const auto email = co_await userEmailFor(directory);
  if (!email) co_return {.complete = false};

  const QString since = "--since=" + day.midnight().toIso();
  const QString until = "--until=" + day.plusDays(1).midnight().toIso();
  // A fixed string with its brackets: as a pattern, the address would miss its own "+" and match longer ones.
  const auto log = co_await git_.call(directory, {"log", "--all", "--source", "--fixed-strings",
                                                  fmt("--author=<{}>", *email), logFormat(), since, until});
  if (!log) co_return {.complete = false};
  if (isBlank(*log)) co_return {};

  const auto localOnly = co_await git_.call(directory, {"rev-list", "--all", "--not", "--remotes", since, until});
  const auto remotes = co_await git_.call(directory, {"remote"});
  RepositoryCommits read{.complete = localOnly && remotes};
  const bool canBePushed = read.complete && !isBlank(*remotes);
  const QSet<QString> unpushed = linesOf(localOnly.value_or(QString()));

  QSet<QString> seen;
  for (const QString& line : log->split('\n')) {
    auto logged = parseLogLine(line, label);
    // Git selects by the commit date, which a rebase moves; the day is that of the author's time.
    if (!logged || logged->commit.at.date() != day || seen.contains(logged->hash)) continue;
    seen.insert(logged->hash);
    logged->commit.pushed = canBePushed && !unpushed.contains(logged->hash);
    read.commits.push_back(std::move(logged->commit));
  }
  co_return read;
}

}  // namespace tavi
