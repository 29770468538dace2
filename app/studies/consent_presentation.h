#pragma once

#include <QPointF>
#include <QStringList>

#include <map>
#include <optional>
#include <set>

#include "app/model/consent.h"
#include "app/model/history_grant_failure.h"

// The words and the layout in which the consent screens show the switches.
namespace tavi {

// "Claude Code, Codex and Cursor", or "nothing".
QString historySourcesPhrase(QStringList storeIds);

// Only for a refusal, status 400 to 499; the screen has its own words for the rest.
std::optional<QString> historyRefusalMessage(const std::optional<HistoryGrantFailure>& failure);

// Where the illustration draws each switch: at its home while it is off, in a rising column while it is on.
std::map<ConsentSwitch, QPointF> consentSceneLayout(const std::set<ConsentSwitch>& switchesOn);

}  // namespace tavi
