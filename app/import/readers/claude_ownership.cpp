#include "app/import/readers/claude_ownership.h"

#include <bit>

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

// The first transcript to claim each uuid: a table for a year of lines, open, with nothing ever taken out.
class FirstClaims {
 public:
  explicit FirstClaims(std::size_t count) : slots_(std::bit_ceil(2 * count + 1)) {}

  // The first claimant of `uuid`, which is `claimant` when there was none.
  const QString* claim(Fingerprint uuid, const QString* claimant) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = uuid & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.uuid == uuid) return slot.claimant;
      if (slot.uuid == kNoFingerprint) {
        slot = {uuid, claimant};
        return claimant;
      }
    }
  }

 private:
  struct Slot {
    Fingerprint uuid = kNoFingerprint;
    const QString* claimant = nullptr;
  };

  std::vector<Slot> slots_;
};

// The uuids that more than one session claims, each with the first to claim it.
QHash<Fingerprint, QString> contestedUuids(const std::vector<const ClaudeTranscript*>& transcripts) {
  FirstClaims firstClaims(sumOf(transcripts, [](const ClaudeTranscript* transcript) {
    return sumOf(transcript->slices, [](const ClaudeFacts& facts) { return facts.lines.size(); });
  }));
  QHash<Fingerprint, QString> contested;
  for (const ClaudeTranscript* transcript : transcripts) {
    forEachClaimedUuid(*transcript, [&](Fingerprint uuid) {
      const QString* first = firstClaims.claim(uuid, &transcript->sessionId);
      if (first != &transcript->sessionId && *first != transcript->sessionId) contested.insert(uuid, *first);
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

void LineOwnership::markFirstCopies(const std::vector<ClaudeTranscript*>& transcripts) const {
  QSet<Fingerprint> adoptedByMain;
  QSet<Fingerprint> adoptedBySubagent;
  for (ClaudeTranscript* transcript : transcripts) {
    QSet<Fingerprint>& adopted = transcript->isSubagent ? adoptedBySubagent : adoptedByMain;
    for (ClaudeFacts& facts : transcript->slices) {
      // Whether each session id of the slice names a session without a transcript, other than this one's.
      const auto isOrphan = mapped(facts.sessionIds.all(), [&](const std::optional<QString>& id) {
        return id && *id != transcript->sessionId && !mainSessionIds_.contains(*id);
      });
      if (std::ranges::find(isOrphan, true) == isOrphan.end()) continue;
      for (ClaudeLine& line : facts.lines) {
        if (line.kind == ClaudeLine::Kind::unknown || line.uuid == kNoFingerprint || !isOrphan[line.sessionId])
          continue;
        line.isFirstCopy = insertIfNew(adopted, line.uuid);
      }
    }
  }
}

bool LineOwnership::owns(const ClaudeTranscript& transcript, const std::optional<QString>& lineSessionId,
                         const ClaudeLine& line) const {
  if (!lineSessionId) return true;
  const bool namesTranscript = *lineSessionId == transcript.sessionId;
  if (transcript.isSubagent) {
    if (namesTranscript) return true;
    if (mainSessionIds_.contains(*lineSessionId)) return false;
    return line.uuid == kNoFingerprint || line.isFirstCopy;
  }
  if (line.uuid == kNoFingerprint) return true;
  if (!namesTranscript) return !mainSessionIds_.contains(*lineSessionId) && line.isFirstCopy;
  const auto owner = uuidOwners_.constFind(line.uuid);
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
