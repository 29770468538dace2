#include "app/import/readers/claude_ownership.h"

#include "base/lists.h"

namespace tavi {
namespace {

bool insertIfNew(QSet<Fingerprint>& set, Fingerprint value) {
  const qsizetype before = set.size();
  set.insert(value);
  return set.size() > before;
}

template <class Visit>
void forEachClaimedUuid(const ClaudeTranscript& transcript, Visit visit) {
  for (const ClaudeFacts& facts : transcript.slices) {
    const auto& ids = facts.sessionIds.all();
    const auto ownId = std::size_t(std::ranges::find(ids, std::optional(transcript.sessionId)) - ids.begin());
    for (const ClaudeLine& line : facts.lines) {
      if (line.sessionId == ownId && line.uuid != kNoFingerprint) visit(line.uuid);
    }
  }
}

// The uuids that more than one session claims, each with the first to claim it.
QHash<Fingerprint, QString> contestedUuids(const std::vector<const ClaudeTranscript*>& transcripts) {
  QHash<Fingerprint, const QString*> firstClaims;
  firstClaims.reserve(sumOf(transcripts, [](const ClaudeTranscript* transcript) {
    return sumOf(transcript->slices, [](const ClaudeFacts& facts) { return facts.lines.size(); });
  }));
  QHash<Fingerprint, QString> contested;
  for (const ClaudeTranscript* transcript : transcripts) {
    forEachClaimedUuid(*transcript, [&](Fingerprint uuid) {
      const QString*& first = firstClaims[uuid];
      if (!first) {
        first = &transcript->sessionId;
      } else if (*first != transcript->sessionId) {
        contested.insert(uuid, *first);
      }
    });
  }
  return contested;
}

void countPrompt(const PromptLine& prompt, bool counted, bool dispatched, ClaudeSessionTally& tally) {
  if (prompt.headless) {
    tally.headlessPromptLines += counted;
  } else if (dispatched) {
    tally.dispatchedPromptLines += counted;
  } else {
    const auto at = prompt.time.get();
    if (at && prompt.owned) tally.noteTyping(*at);
    if (counted) tally.countPrompt(at);
  }
}

}  // namespace

LineOwnership::LineOwnership(const std::vector<const ClaudeTranscript*>& mainTranscripts)
    : uuidOwners_(contestedUuids(mainTranscripts)) {
  QSet<Fingerprint> settled;
  for (const ClaudeTranscript* transcript : mainTranscripts) {
    mainSessionIds_.insert(transcript->sessionId);
    if (uuidOwners_.isEmpty()) continue;
    bool isPastCopiedHead = false;
    forEachClaimedUuid(*transcript, [&](Fingerprint uuid) {
      const auto owner = uuidOwners_.find(uuid);
      if (owner == uuidOwners_.end()) {
        isPastCopiedHead = true;
      } else if (isPastCopiedHead && insertIfNew(settled, uuid)) {
        *owner = transcript->sessionId;
      }
    });
  }
}

bool LineOwnership::owns(const ClaudeTranscript& transcript, const std::optional<QString>& lineSessionId,
                         Fingerprint uuid) {
  if (!lineSessionId) return true;
  const bool namesTranscript = *lineSessionId == transcript.sessionId;
  if (transcript.isSubagent) {
    if (namesTranscript) return true;
    if (mainSessionIds_.contains(*lineSessionId)) return false;
    return uuid == kNoFingerprint || insertIfNew(adoptedBySubagent_, uuid);
  }
  if (uuid == kNoFingerprint) return true;
  if (!namesTranscript) return !mainSessionIds_.contains(*lineSessionId) && insertIfNew(adoptedByMain_, uuid);
  const auto owner = uuidOwners_.constFind(uuid);
  return owner == uuidOwners_.cend() || *owner == transcript.sessionId;
}

void PromptLedger::noteDispatch(const ClaudeFacts::Dispatch& dispatch) {
  if (dispatch.toolCall == kNoFingerprint || insertIfNew(dispatchingCalls_, dispatch.toolCall)) {
    dispatchedTexts_.insert(dispatch.text);
  }
}

// A prompt goes to the owner of its line; else to the first transcript that it names; else to the first that has it.
QHash<Fingerprint, const PromptLedger::Entry*> PromptLedger::winners(
    const QHash<Fingerprint, QString>& uuidOwners) const {
  QHash<QString, const Entry*> lastEntryOf;
  for (const Entry& entry : entries_) lastEntryOf[entry.sessionId] = &entry;

  QHash<Fingerprint, const Entry*> winners;
  QSet<Fingerprint> wonByName;
  for (const Entry& entry : entries_) {
    for (const PromptLine& prompt : entry.prompts) {
      const Entry*& winner = winners[prompt.uuid];
      if (const auto owner = uuidOwners.constFind(prompt.uuid); owner != uuidOwners.cend()) {
        winner = lastEntryOf.value(*owner);
      } else if (prompt.namesItsTranscript ? insertIfNew(wonByName, prompt.uuid) : !winner) {
        winner = &entry;
      }
    }
  }
  return winners;
}

void PromptLedger::attribute(const QHash<Fingerprint, QString>& uuidOwners,
                             std::vector<ClaudeSessionTally>& tallies) const {
  auto uncounted = winners(uuidOwners);
  for (const Entry& entry : entries_) {
    for (const PromptLine& prompt : entry.prompts) {
      const bool counted =
          prompt.uuid == kNoFingerprint || (uncounted.value(prompt.uuid) == &entry && uncounted.remove(prompt.uuid));
      countPrompt(prompt, counted, dispatchedTexts_.contains(prompt.text), tallies[entry.tally]);
    }
  }
}

}  // namespace tavi
