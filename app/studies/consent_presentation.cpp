#include "app/studies/consent_presentation.h"

#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {

QString historySourcesPhrase(QStringList storeIds) {
  // Only these have a name in the consent screens' words; any other id, a store known elsewhere included, is shown as
  // it is sent.
  constexpr std::pair<const char*, const char*> kLabels[]{
      {"claude_code", "Claude Code"}, {"codex", "Codex"}, {"cursor", "Cursor"}, {"vscode", "VS Code"}, {"git", "Git"}};
  if (storeIds.isEmpty()) return "nothing";
  storeIds.sort();
  return listWithAnd(mapped(storeIds, [&](const QString& id) {
    for (const auto& [known, label] : kLabels) {
      if (id == QLatin1String(known)) return QString(label);
    }
    return id;
  }));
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
