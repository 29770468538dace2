#pragma once

#include <QStringList>

#include <optional>

#include "app/model/consent.h"
#include "app/store/model_store_file.h"
#include "base/result.h"

// The records in the settings file that say what the user has allowed to leave this machine.
//
// A writer answers an error when the file could not be written. A grant is then taken back, and a withdrawal still
// holds for this run: either way nothing is sent on the strength of it.
namespace tavi {

// A coach grant from before sync had a record of its own counts as one.
std::optional<JsonObject> readCloudSyncGrant(const ModelStoreFile& settings);
Result<> writeCloudSyncGrant(ModelStoreFile& settings, DateTime now);
// Takes the coach grant and the journal with it, in one write.
Result<> removeCloudSyncGrant(ModelStoreFile& settings);

std::optional<JsonObject> readCoachGrant(const ModelStoreFile& settings);
// Grants sync too where it is not granted yet, and sets whether the journal is in the coach's context.
Result<> writeCoachGrant(ModelStoreFile& settings, bool includesJournal, DateTime now);
// Takes the journal with it.
Result<> removeCoachGrant(ModelStoreFile& settings);
QStringList coachContextScopes(bool includesJournal);

// What a writer answers when the settings file could not be written: a grant taken back, or a withdrawal that holds
// only for this run.
Result<> grantStored(bool written);
Result<> withdrawalStored(bool written);

// The flag alone, which counts only beside a coach grant.
bool readJournalInCoachScope(const ModelStoreFile& settings);
Result<> writeJournalInCoachScope(ModelStoreFile& settings, bool included);

bool hasAnalyticsChoice(const ModelStoreFile& settings);
// Also records that the usage row now stands on the user's answer.
Result<> saveAnalyticsConsent(ModelStoreFile& settings, bool allowed);

std::optional<ConsentBasis> readCountsBasis(const ModelStoreFile& settings, CountsRow row);
Result<> saveCountsBasis(ModelStoreFile& settings, CountsRow row, ConsentBasis basis);

std::optional<DateTime> readBenchmarkInviteAcceptedAt(const ModelStoreFile& settings);
// Nothing removes it.
Result<> writeBenchmarkInviteAcceptedAt(ModelStoreFile& settings, std::optional<DateTime> at);

}  // namespace tavi
