#pragma once

#include <QStringList>

#include <optional>

// What changed in a version, as its notes tell it.
namespace tavi {

struct ReleaseNote {
  QString version;
  QStringList items;  // In the order of the notes; at least one.

  bool operator==(const ReleaseNote&) const = default;
};

// The section of `version` in release notes written in Markdown: a "## 1.4.2" heading, then "- " items, which may run
// on over indented lines. Nothing when the notes have no such section or it has no item.
std::optional<ReleaseNote> parseReleaseNotes(const QString& markdown, const QString& version);

}  // namespace tavi
