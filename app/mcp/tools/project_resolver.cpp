#include "app/mcp/tools/project_resolver.h"

#include <QFile>

#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

// The agent names the folder, so nothing in it is read without a limit.
QString tailOf(const QString& path) {
  constexpr qint64 kLimit = 1 << 20;
  QFile file(path);
  if (!fileExists(path) || !file.open(QIODevice::ReadOnly) || !file.seek(std::max<qint64>(0, file.size() - kLimit)))
    return {};
  return QString::fromUtf8(file.read(kLimit));
}

std::optional<QString> gitDirectoryOf(const QString& root) {
  const QString dotGit = root + "/.git";
  if (folderExists(dotGit)) return dotGit;
  static const QRegularExpression pointer(R"(^gitdir:\s*(.+)$)", QRegularExpression::MultilineOption);
  const auto target = nonBlank(pointer.match(tailOf(dotGit)).captured(1));
  if (!target) return std::nullopt;
  return target->startsWith(u'/') ? *target : root + u'/' + *target;
}

// "<old> <new> <who> <seconds> <zone>\tcommit: …"
std::optional<DateTime> commitTimeOf(QStringView line) {
  const qsizetype tab = line.indexOf(u'\t');
  if (tab < 0 || !line.mid(tab + 1).startsWith(u"commit")) return std::nullopt;
  const auto fields = line.left(tab).trimmed().split(u' ');
  const auto sinceEpoch = fields.size() < 2 ? std::nullopt : parseInt(fields[fields.size() - 2]);
  if (!sinceEpoch) return std::nullopt;
  return DateTime::tryFromMilliseconds(roundToInt64(double(*sinceEpoch) * 1000), true);
}

std::optional<DateTime> lastCommitIn(const QString& root) {
  const auto gitDirectory = gitDirectoryOf(root);
  if (!gitDirectory) return std::nullopt;
  const QString log = tailOf(*gitDirectory + "/logs/HEAD");
  const auto lines = QStringView(log).split(u'\n');
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    if (const auto at = commitTimeOf(*line)) return at;
  return std::nullopt;
}

}  // namespace

ThisProject McpProjectResolver::resolveThisProject(const std::optional<QString>& cwd) const {
  if (!fileExists(saltFile_)) return {.notCollected = {"thisProject.noMachineSalt"}};
  if (!cwd) return {};
  constexpr qsizetype kLongestPath = 4096;
  const auto project = cwd->size() <= kLongestPath ? resolveProject(cwd) : std::nullopt;
  const auto digest = project ? directory_.digestFor(project->projectLabel) : std::nullopt;
  if (!digest) return {.notCollected = {"thisProject.unresolvedCwd"}};
  QStringList checkouts{project->root};
  if (project->mainRoot && project->mainRoot != project->root) checkouts.append(*project->mainRoot);
  return {digest, checkouts};
}

ProjectDigestOf McpProjectResolver::digester() const {
  // An answer's many rows name few projects: the digests of the first few labels asked for are kept at hand.
  constexpr std::size_t kLabelsAtHand = 16;
  return [this, hasSalt = hasSalt(), atHand = std::vector<std::pair<QString, std::optional<QString>>>()](
             const std::optional<QString>& projectLabel) mutable -> std::optional<QString> {
    if (!hasSalt || !projectLabel) return std::nullopt;
    for (const auto& [label, digest] : atHand)
      if (label == *projectLabel) return digest;
    std::optional<QString> digest = directory_.digestFor(*projectLabel);
    if (atHand.size() < kLabelsAtHand) atHand.emplace_back(*projectLabel, digest);
    return digest;
  };
}

bool McpProjectResolver::hasSalt() const { return fileExists(saltFile_); }

std::optional<DateTime> lastCommitAt(const QStringList& checkouts) {
  std::optional<DateTime> latest;
  for (const QString& checkout : checkouts) latest = std::max(latest, lastCommitIn(checkout));
  return latest;
}

}  // namespace tavi
