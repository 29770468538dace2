#pragma once

#include "app/model/day_records.h"
#include "app/model/import_beat.h"
#include "app/state/state_area.h"
#include "base/memo.h"

namespace tavi {

class HistoryState;

// The walk through the standout days of the imported history: which of them still want a question, and what the user
// answered. Once the user stops the walk, no day is offered again.
class ImportWalkState final : public StateArea {
 public:
  ImportWalkState(const StateServices& services, const HistoryState& history);

  // Those of the last thirty days that no answer covers, at most five; none for a thin history or a closed walk.
  const std::vector<ImportBeat>& importBeats() const;
  // As stored, in order.
  std::vector<ImportWalkAnswer> importWalkAnswers() const;
  // The days that an answer covers.
  std::set<Date> walkAnswerDays() const;
  // In place of a stored answer with the same beat id.
  Result<> saveImportWalkAnswer(const ImportWalkAnswer& answer);
  bool importWalkClosed() const;
  Result<> closeImportWalk();

 private:
  const HistoryState& history_;
  mutable Memo<std::vector<ImportBeat>, std::uint64_t, Date> beats_;
};

}  // namespace tavi
