#include "app/studies/consent_presentation.h"

#include "app/model/history_store.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {

QString historySourcesPhrase(QStringList storeIds) {
  if (storeIds.isEmpty()) return "nothing";
  storeIds.sort();
  return listWithAnd(mapped(storeIds, historyStoreLabel));
}

std::optional<QString> historyRefusalMessage(const std::optional<HistoryGrantFailure>& failure) {
  const int status = failure ? failure->status.value_or(0) : 0;
  if (status < 400 || status >= 500) return std::nullopt;
  if (failure->unknownStores.isEmpty()) return "Korvia turned this down, so nothing was sent.";
  return fmt("Korvia cannot take {} history yet, so nothing was sent.", historySourcesPhrase(failure->unknownStores));
}

std::map<ConsentSwitch, QPointF> consentSceneLayout(const std::set<ConsentSwitch>& switchesOn) {
  constexpr QPointF kColumnFoot(226, 536);
  constexpr QPointF kColumnStep(0, -40);
  std::map<ConsentSwitch, QPointF> points{
      {ConsentSwitch::sync, {191, 605}},    {ConsentSwitch::coach, {261, 605}}, {ConsentSwitch::journal, {276, 644}},
      {ConsentSwitch::history, {251, 683}}, {ConsentSwitch::usage, {201, 683}}, {ConsentSwitch::benchmark, {176, 644}},
  };
  int place = 0;
  for (const ConsentSwitch on : switchesOn) points[on] = kColumnFoot + kColumnStep * place++;
  return points;
}

}  // namespace tavi
