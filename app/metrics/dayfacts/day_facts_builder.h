#pragma once

#include <map>
#include <memory>
#include <optional>

#include "app/metrics/dayfacts/commit_reader.h"
#include "app/model/day_association.h"
#include "base/clock.h"
#include "base/paths.h"

namespace tavi {

class ImportedHistory;
class WorkRecordRepository;

// Serves the facts of any day, from the import's documents and from git in the folders where the day's sessions ran.
// Git is slow, so answers are remembered until those inputs change, a day that is not over for a minute only, and
// finished days are also stored. One for the life of the process; main thread only.
class DayFactsBuilder {
 public:
  DayFactsBuilder(WorkRecordRepository& repository, const Clock& clock, QString home = userHomeDirectory());

  // Never fails: what cannot be read is left out, and such a day is not stored.
  Future<DayFacts> factsForDay(Date day);

  // What a line of the user's on that day is about: their own choice, else `inferLineAssociation`.
  Task<std::optional<DayAssociation>> associateLine(Date day, QString line, DateTime since);

  // Starts on today and the six days before it, one after another.
  void warmRecentDays();

  // Builds the days on a history that another reader made of the import's documents while they were as
  // `documentsStamp()` said, until they change, in place of a copy of its own.
  void useHistory(std::shared_ptr<const ImportedHistory> history, QString documents);
  QString documentsStamp() const;

 private:
  struct Remembered {
    Future<DayFacts> facts;
    DateTime madeAt;
    QString stamp;
  };
  struct Built {
    DayFacts facts;
    bool complete = true;
  };
  using History = std::shared_ptr<const ImportedHistory>;

  bool isFresh(const Remembered& entry, Date day, const QString& stamp) const;
  Task<DayFacts> loadOrBuild(Date day, QString stamp);
  Task<> refresh(Date day, QString stamp);
  Task<Built> buildAndStore(Date day, QString stamp);
  Task<Built> build(Date day);
  Future<History> currentHistory();

  WorkRecordRepository& repository_;
  const Clock& clock_;
  const QString home_;
  CommitReader commits_;
  std::map<Date, Remembered> days_;
  std::optional<QString> historyDocuments_;
  Future<History> history_;
  TaskScope scope_;
};

}  // namespace tavi
