#include "app/state/import_walk_state.h"

#include "app/readings/patterns/history/asked_days.h"
#include "app/readings/patterns/history/import_beats.h"
#include "app/state/history_state.h"
#include "app/store/work_record_repository.h"

namespace tavi {
namespace {

constexpr auto kClosedKey = "tavi_import_walk_closed";

}  // namespace

ImportWalkState::ImportWalkState(const StateServices& services, const HistoryState& history)
    : StateArea(services), history_(history) {}

const std::vector<ImportBeat>& ImportWalkState::importBeats() const {
  return beats_.get(revision() + history_.revision(), today(), [&]() -> std::vector<ImportBeat> {
    const ImportedHistory& history = history_.importedHistory();
    if (importWalkClosed() || !history.isSubstantial()) return {};
    return unansweredWalkBeats(recentImportBeats(history, today()), importWalkAnswers());
  });
}

std::vector<ImportWalkAnswer> ImportWalkState::importWalkAnswers() const {
  return orLogged(repository().read(kinds::kImportWalkAnswers), "Walk answers");
}

std::set<Date> ImportWalkState::walkAnswerDays() const {
  std::set<Date> days;
  for (const ImportWalkAnswer& answer : importWalkAnswers()) days.insert(answer.day);
  return days;
}

Result<> ImportWalkState::saveImportWalkAnswer(const ImportWalkAnswer& answer) {
  TAVI_TRY(repository().write(kinds::kImportWalkAnswers, answer));
  notifyListeners();
  return {};
}

bool ImportWalkState::importWalkClosed() const { return setting(kClosedKey).isTrue(); }

Result<> ImportWalkState::closeImportWalk() { return changeSetting(kClosedKey, true); }

}  // namespace tavi
