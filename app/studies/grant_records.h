#pragma once

#include <QStringList>

#include <optional>

#include "app/model/consent.h"
#include "app/store/model_store_file.h"

// The records in the settings file that say what the user has allowed to leave this machine.
//
// A writer answers false when the file could not be written. A grant is then taken back, and a withdrawal still holds
// for this run: either way nothing is sent on the strength of it.
namespace tavi {

// A coach grant from before sync had a record of its own counts as one.
std::optional<JsonObject> readCloudSyncGrant(const ModelStoreFile& settings);
[[nodiscard]] bool writeCloudSyncGrant(ModelStoreFile& settings, DateTime now);
// Takes the coach grant and the journal with it, in one write.
[[nodiscard]] bool removeCloudSyncGrant(ModelStoreFile& settings);

std::optional<JsonObject> readCoachGrant(const ModelStoreFile& settings);
// Grants sync too where it is not granted yet, and sets whether the journal is in the coach's context.
[[nodiscard]] bool writeCoachGrant(ModelStoreFile& settings, bool includesJournal, DateTime now);
// Takes the journal with it.
[[nodiscard]] bool removeCoachGrant(ModelStoreFile& settings);
QStringList coachContextScopes(bool includesJournal);

// The flag alone, which counts only beside a coach grant.
bool readJournalInCoachScope(const ModelStoreFile& settings);
[[nodiscard]] bool writeJournalInCoachScope(ModelStoreFile& settings, bool included);

bool hasAnalyticsChoice(const ModelStoreFile& settings);
// Also records that the usage row now stands on the user's answer.
[[nodiscard]] bool saveAnalyticsConsent(ModelStoreFile& settings, bool allowed);

std::optional<ConsentBasis> readCountsBasis(const ModelStoreFile& settings, CountsRow row);
[[nodiscard]] bool saveCountsBasis(ModelStoreFile& settings, CountsRow row, ConsentBasis basis);

std::optional<DateTime> readBenchmarkInviteAcceptedAt(const ModelStoreFile& settings);
// Nothing removes it.
[[nodiscard]] bool writeBenchmarkInviteAcceptedAt(ModelStoreFile& settings, std::optional<DateTime> at);

}  // namespace tavi
