#pragma once

#include <QString>

#include <optional>

namespace tavi {

// How a line of the user's came to stand for a repository: it names one, most sessions went there, or the user chose.
enum class LineAssociationSource { named, mostSessions, edited };

// The repository and branch that a day's line of text is about.
struct DayAssociation {
  QString repository;
  std::optional<QString> branch;
  LineAssociationSource source = LineAssociationSource::edited;

  bool operator==(const DayAssociation&) const = default;
};

}  // namespace tavi
