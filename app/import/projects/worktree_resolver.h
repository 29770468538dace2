#pragma once

#include <QString>

#include <optional>

// From an agent's working directory to its project, so that all checkouts of a repository count as one. Both "/" and
// "\" separate here, since a history may have been written on another system.
namespace tavi {

struct ResolvedProject {
  QString workspaceLabel;  // The folder name of the checkout.
  QString projectLabel;    // The folder name of the main repository, else of the checkout.
  QString root;            // The checkout, or the working directory itself when none was found.
  std::optional<QString> mainRoot;

  bool operator==(const ResolvedProject&) const = default;
};

// Looks at the disk first, then for the usual worktree layouts in the text. Nothing for a path without a name.
std::optional<ResolvedProject> resolveProject(const std::optional<QString>& workingDirectory);
std::optional<QString> projectLabelFor(const std::optional<QString>& workingDirectory);

QString trimTrailingSeparators(QString path);
std::optional<QString> lastPathSegment(const QString& path);

}  // namespace tavi
