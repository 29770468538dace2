#include "app/import/projects/worktree_resolver.h"

#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kMaxFoldersSearched = 64;

struct WorktreeRoots {
  QString root;
  QString main;
};

bool isSeparator(QChar character) { return character == '/' || character == '\\'; }

QStringList segmentsOf(QString path) { return path.replace('\\', '/').split('/', Qt::SkipEmptyParts); }

std::optional<QString> parentPath(const QString& path) {
  const QString trimmed = trimTrailingSeparators(path);
  const qsizetype last = std::max(trimmed.lastIndexOf('/'), trimmed.lastIndexOf('\\'));
  if (last < 0 || trimmed.size() == 1) return std::nullopt;
  return trimmed.left(std::max<qsizetype>(last, 1));
}

QString normalizeSlashPath(const QString& path) {
  QStringList kept;
  for (const QString& segment : segmentsOf(path)) {
    if (segment == u"..") {
      if (!kept.isEmpty()) kept.removeLast();
    } else if (segment != u".") {
      kept.append(segment);
    }
  }
  return (path.startsWith('/') ? "/" : "") + kept.join('/');
}

bool isAbsolutePath(const QString& path) {
  static const QRegularExpression start(R"(^(/|[A-Za-z]:[\\/]|\\\\))");
  return path.contains(start);
}

// A linked worktree's ".git" is a file that points into the main repository.
std::optional<QString> mainRootFromGitFile(const QString& file, const QString& folder) {
  static const QRegularExpression gitdir(R"(^gitdir:\s*(.+?)\s*$)", QRegularExpression::MultilineOption);
  const auto match = gitdir.match(QString::fromUtf8(readFile(file).valueOr({})));
  if (!match.hasMatch()) return std::nullopt;
  const QString target = trim(match.captured(1));
  const QString path = normalizeSlashPath(isAbsolutePath(target) ? target : folder + '/' + target);
  const qsizetype marker = path.indexOf(u"/.git/worktrees/");
  if (marker < 0) return std::nullopt;
  return path.left(marker);
}

std::optional<WorktreeRoots> findGitRoot(const QString& path) {
  if (!folderExists(path)) return std::nullopt;
  std::optional<QString> folder = path;
  for (int searched = 0; folder && searched < kMaxFoldersSearched; ++searched, folder = parentPath(*folder)) {
    const QString entry = *folder + "/.git";
    if (folderExists(entry)) return WorktreeRoots{*folder, *folder};
    if (fileExists(entry)) return WorktreeRoots{*folder, mainRootFromGitFile(entry, *folder).value_or(*folder)};
  }
  return std::nullopt;
}

// "repo/.claude/worktrees/name", "repo-worktrees/name" and "repo-wt/name".
std::optional<WorktreeRoots> matchWorktreeLayout(const QString& path) {
  const QString separator = path.contains('\\') && !path.contains('/') ? "\\" : "/";
  const QString prefix = isSeparator(path.front()) ? separator : QString();
  const QStringList segments = segmentsOf(path);
  const auto firstSegments = [&](qsizetype count) { return prefix + segments.first(count).join(separator); };

  for (qsizetype i = 0; i + 2 < segments.size(); ++i) {
    if (segments[i] != u".claude" || segments[i + 1] != u"worktrees") continue;
    if (i == 0) return std::nullopt;
    return WorktreeRoots{firstSegments(i + 3), firstSegments(i)};
  }
  for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
    for (const QStringView suffix : {u"-worktrees", u"-wt"}) {
      if (segments[i].size() > suffix.size() && segments[i].endsWith(suffix)) {
        return WorktreeRoots{firstSegments(i + 2), firstSegments(i + 1).chopped(suffix.size())};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

QString trimTrailingSeparators(QString path) {
  while (path.size() > 1 && isSeparator(path.back())) path.chop(1);
  return path;
}

std::optional<QString> lastPathSegment(const QString& path) {
  const QStringList segments = segmentsOf(path);
  if (segments.isEmpty()) return std::nullopt;
  return segments.last();
}

std::optional<ResolvedProject> resolveProject(const std::optional<QString>& workingDirectory) {
  const auto given = nonBlank(workingDirectory);
  if (!given) return std::nullopt;
  const QString path = trimTrailingSeparators(*given);

  auto roots = findGitRoot(path);
  if (!roots) roots = matchWorktreeLayout(path);
  const QString root = roots ? roots->root : path;
  const auto workspaceLabel = lastPathSegment(root);
  if (!workspaceLabel) return std::nullopt;
  if (!roots) return ResolvedProject{*workspaceLabel, *workspaceLabel, root};
  return ResolvedProject{*workspaceLabel, lastPathSegment(roots->main).value_or(*workspaceLabel), root, roots->main};
}

std::optional<QString> projectLabelFor(const std::optional<QString>& workingDirectory) {
  const auto project = resolveProject(workingDirectory);
  return project ? std::optional(project->projectLabel) : std::nullopt;
}

}  // namespace tavi
