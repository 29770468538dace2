#include "app/import/readers/claude_ownership.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <numeric>
#include <span>

#include "app/import/readers/read_context.h"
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

// Runs `job` for each index below `count`, on the context's threads when there is one.
void forEachIndex(const ReadContext* context, std::size_t count, const std::function<void(std::size_t)>& job) {
  if (context) {
    context->inParallel(count, [&](std::size_t index, std::size_t) { job(index); });
  } else {
    for (std::size_t index = 0; index < count; ++index) job(index);
  }
}

// Where each of the contiguous parts of `count` items begins, and the end: a few parts a thread.
std::vector<std::size_t> partsOf(std::size_t count, const ReadContext* context) {
  const std::size_t lanes = context ? context->limits().threads : 1;
  const std::size_t parts = std::max<std::size_t>(std::min(lanes == 1 ? 1 : 4 * lanes, count), 1);
  std::vector<std::size_t> bounds;
  for (std::size_t part = 0; part <= parts; ++part) bounds.push_back(count * part / parts);
  return bounds;
}

// Work by fingerprint is split by their top bits into shards, whose tables are small enough to stay near a core.
constexpr int kShardBits = 6;
constexpr std::size_t kShards = std::size_t(1) << kShardBits;

std::size_t shardOf(Fingerprint value) { return std::size_t(value >> (64 - kShardBits)); }

// Items with a `uuid`, met part after part of the input, spread into shards. Each part fills a row of its own, grouped
// by shard in the order met, so that a shard read row after row is in the order of the input. A part is met twice, to
// count its items by shard and then to place them, so that they are held once: a year has a million. Where they are
// few beside what is gone through to meet them, each part is met once, and its items held twice for a moment.
template <class Item>
using AddItem = std::function<void(const Item&)>;

enum class Meetings : std::uint8_t { twice, once };

template <class Item>
class ShardedItems {
 public:
  // `meet(part, add)` adds the items of that part in order, the same each time. The jobs `alongside` are started
  // before the parts.
  ShardedItems(std::size_t parts, const ReadContext* context,
               const std::function<void(std::size_t part, const AddItem<Item>& add)>& meet,
               const std::vector<std::function<void()>>& alongside = {}, Meetings meetings = Meetings::twice)
      : rows_(parts) {
    forEachIndex(context, alongside.size() + parts, [&](std::size_t index) {
      if (index < alongside.size()) return alongside[index]();
      const std::size_t part = index - alongside.size();
      Row& row = rows_[part];
      std::vector<Item> met;
      const auto forEachItem = [&](const AddItem<Item>& add) {
        if (meetings == Meetings::twice) return meet(part, add);
        std::ranges::for_each(met, add);
      };
      if (meetings == Meetings::once) meet(part, [&](const Item& item) { met.push_back(item); });
      forEachItem([&](const Item& item) { ++row.firsts[shardOf(item.uuid) + 1]; });
      std::partial_sum(row.firsts.begin(), row.firsts.end(), row.firsts.begin());
      auto next = row.firsts;
      row.items.resize(row.firsts.back());
      forEachItem([&](const Item& item) { row.items[next[shardOf(item.uuid)]++] = item; });
    });
  }

  std::size_t sizeOf(std::size_t shard) const {
    return sumOf(rows_, [&](const Row& row) { return row.firsts[shard + 1] - row.firsts[shard]; });
  }

  template <class Visit>
  void forEachOf(std::size_t shard, Visit visit) const {
    for (const Row& row : rows_) {
      for (std::size_t index = row.firsts[shard]; index < row.firsts[shard + 1]; ++index) visit(row.items[index]);
    }
  }

 private:
  struct Row {
    std::vector<Item> items;
    std::array<std::size_t, kShards + 1> firsts{};
  };

  std::vector<Row> rows_;
};

// A value for each fingerprint but `kNoFingerprint`, in an open table with nothing ever taken out.
template <class Value>
class FingerprintTable {
 public:
  explicit FingerprintTable(std::size_t count) : slots_(std::bit_ceil(2 * count + 1)) {}

  // The value of `key`, set to `initial` if it had none, and whether it had none.
  std::pair<Value*, bool> find(Fingerprint key, const Value& initial = {}) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = key & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.key == key) return {&slot.value, false};
      if (slot.key == kNoFingerprint) {
        slot = {key, initial};
        return {&slot.value, true};
      }
    }
  }

 private:
  struct Slot {
    Fingerprint key = kNoFingerprint;
    Value value{};
  };

  std::vector<Slot> slots_;
};

// Bits, all clear at first, that any thread may set. A year's table is megabytes: its pages come from the system
// already cleared, each as it is first touched by whichever thread sets a bit in it, rather than all cleared on one
// thread before the many that fill it.
class SharedBits {
 public:
  explicit SharedBits(std::size_t bits) : words_((bits + 63) / 64) {
    void* const pages = ::mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    bits_ = static_cast<std::uint64_t*>(pages);
  }
  SharedBits(const SharedBits&) = delete;
  SharedBits& operator=(const SharedBits&) = delete;
  ~SharedBits() { ::munmap(bits_, bytes()); }

  // Sets the bit, and gives whether it was set before.
  bool set(std::size_t bit) {
    const std::uint64_t mask = std::uint64_t(1) << (bit % 64);
    return (word(bit).fetch_or(mask, std::memory_order_relaxed) & mask) != 0;
  }
  bool isSet(std::size_t bit) const {
    return (word(bit).load(std::memory_order_relaxed) & std::uint64_t(1) << (bit % 64)) != 0;
  }
  // Asks for the bit's word to be brought near this core, to be set or read.
  void prefetch(std::size_t bit, bool toSet) const {
    if (toSet) {
      __builtin_prefetch(bits_ + bit / 64, 1);
    } else {
      __builtin_prefetch(bits_ + bit / 64, 0);
    }
  }

 private:
  std::size_t bytes() const { return std::max<std::size_t>(words_, 1) * sizeof(std::uint64_t); }
  std::atomic_ref<std::uint64_t> word(std::size_t bit) const { return std::atomic_ref(bits_[bit / 64]); }

  std::size_t words_;
  std::uint64_t* bits_ = nullptr;
};

// The uuids that more than one session claims, each with the first to claim it.
QHash<Fingerprint, QString> contestedUuids(const std::vector<const ClaudeTranscript*>& transcripts,
                                           const ReadContext* context,
                                           const std::vector<std::function<void()>>& alongside) {
  struct Claim {
    Fingerprint uuid;
    const QString* claimant;
  };
  const std::vector<std::size_t> bounds = partsOf(transcripts.size(), context);
  const auto forEachClaim = [&](std::size_t part, const auto& visit) {
    for (std::size_t index = bounds[part]; index < bounds[part + 1]; ++index) {
      forEachClaimedUuid(*transcripts[index], [&](Fingerprint uuid) { visit(uuid, *transcripts[index]); });
    }
  };
  // Nearly every uuid is claimed once, so only those met again in a table of bits, a slot for each, go on to be
  // sorted out: the few claimed more than once, and some that share their slot.
  const std::size_t claimCount = sumOf(transcripts, [](const ClaudeTranscript* transcript) {
    return sumOf(transcript->slices, [](const ClaudeFacts& facts) { return facts.lines.size(); });
  });
  const std::size_t slotMask = std::bit_ceil(std::max<std::size_t>(16 * claimCount, 64)) - 1;
  SharedBits isMet(slotMask + 1);
  SharedBits isMetAgain(slotMask + 1);
  // Each claim is visited some claims after the word of its slot in `bits` is asked for: a look at a word waits for
  // it, which is as often as not in another core's cache, and meanwhile the words of the next claims are on their way.
  const auto forEachClaimAhead = [&](std::size_t part, const SharedBits& bits, bool toSet, const auto& visit) {
    constexpr std::size_t kAhead = 32;
    std::array<std::pair<Fingerprint, const ClaudeTranscript*>, kAhead> due{};
    std::size_t met = 0;
    forEachClaim(part, [&](Fingerprint uuid, const ClaudeTranscript& transcript) {
      bits.prefetch(uuid & slotMask, toSet);
      auto& next = due[met++ % kAhead];
      if (met > kAhead) visit(next.first, *next.second);
      next = {uuid, &transcript};
    });
    for (std::size_t left = std::min(met, kAhead); left > 0; --left) {
      const auto& [uuid, transcript] = due[(met - left) % kAhead];
      visit(uuid, *transcript);
    }
  };
  forEachIndex(context, bounds.size() - 1, [&](std::size_t part) {
    forEachClaimAhead(part, isMet, true, [&](Fingerprint uuid, const ClaudeTranscript&) {
      if (const std::size_t slot = uuid & slotMask; isMet.set(slot)) isMetAgain.set(slot);
    });
  });
  const ShardedItems<Claim> claims(
      bounds.size() - 1, context,
      [&](std::size_t part, const AddItem<Claim>& add) {
        forEachClaimAhead(part, isMetAgain, false, [&](Fingerprint uuid, const ClaudeTranscript& transcript) {
          if (isMetAgain.isSet(uuid & slotMask)) add({uuid, &transcript.sessionId});
        });
      },
      alongside, Meetings::once);
  std::array<std::vector<std::pair<Fingerprint, const QString*>>, kShards> contested;
  forEachIndex(context, kShards, [&](std::size_t shard) {
    FingerprintTable<const QString*> firstClaims(claims.sizeOf(shard));
    claims.forEachOf(shard, [&](const Claim& claim) {
      const QString* first = *firstClaims.find(claim.uuid, claim.claimant).first;
      if (first != claim.claimant && *first != *claim.claimant) contested[shard].emplace_back(claim.uuid, first);
    });
  });
  QHash<Fingerprint, QString> owners;
  for (const auto& shard : contested) {
    for (const auto& [uuid, first] : shard) owners.insert(uuid, *first);
  }
  return owners;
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

LineOwnership::LineOwnership(const std::vector<const ClaudeTranscript*>& mainTranscripts, const ReadContext* context,
                             std::vector<std::function<void()>> alongside) {
  alongside.emplace_back([&] {
    for (const ClaudeTranscript* transcript : mainTranscripts) mainSessionIds_.insert(transcript->sessionId);
  });
  uuidOwners_ = contestedUuids(mainTranscripts, context, alongside);
  QSet<Fingerprint> settled;
  for (const ClaudeTranscript* transcript : mainTranscripts) {
    if (uuidOwners_.isEmpty()) break;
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

void LineOwnership::markFirstCopies(const std::vector<ClaudeTranscript*>& transcripts,
                                    const ReadContext* context) const {
  // The lines that may be first copies, and whether they are among the sub-agents'.
  struct Copy {
    Fingerprint uuid;
    ClaudeLine* line;
    bool bySubagent;
  };
  const std::vector<std::size_t> bounds = partsOf(transcripts.size(), context);
  const ShardedItems<Copy> copies(bounds.size() - 1, context, [&](std::size_t part, const AddItem<Copy>& add) {
    for (std::size_t index = bounds[part]; index < bounds[part + 1]; ++index) {
      ClaudeTranscript& transcript = *transcripts[index];
      for (ClaudeFacts& facts : transcript.slices) {
        // Whether each session id of the slice names a session without a transcript, other than this one's.
        const auto isOrphan = mapped(facts.sessionIds.all(), [&](const std::optional<QString>& id) {
          return id && *id != transcript.sessionId && !mainSessionIds_.contains(*id);
        });
        if (std::ranges::find(isOrphan, true) == isOrphan.end()) continue;
        for (ClaudeLine& line : facts.lines) {
          if (line.kind == ClaudeLine::Kind::unknown || line.uuid == kNoFingerprint || !isOrphan[line.sessionId])
            continue;
          add({line.uuid, &line, transcript.isSubagent});
        }
      }
    }
  });
  forEachIndex(context, kShards, [&](std::size_t shard) {
    FingerprintTable<bool> adoptedByMain(copies.sizeOf(shard));
    FingerprintTable<bool> adoptedBySubagent(copies.sizeOf(shard));
    copies.forEachOf(shard, [&](const Copy& copy) {
      copy.line->isFirstCopy = (copy.bySubagent ? adoptedBySubagent : adoptedByMain).find(copy.uuid).second;
    });
  });
}

void LineOwnership::nameSessions(const ClaudeTranscript& transcript, const TextPool& sessionIds,
                                 std::vector<SessionName>& names) const {
  names.clear();
  for (const std::optional<QString>& id : sessionIds.all()) {
    names.push_back({.isGiven = id.has_value(),
                     .namesTranscript = id && *id == transcript.sessionId,
                     .isMainSession = id && mainSessionIds_.contains(*id)});
  }
}

bool LineOwnership::owns(const ClaudeTranscript& transcript, SessionName name, const ClaudeLine& line) const {
  if (!name.isGiven) return true;
  if (transcript.isSubagent) {
    if (name.namesTranscript) return true;
    if (name.isMainSession) return false;
    return line.uuid == kNoFingerprint || line.isFirstCopy;
  }
  if (line.uuid == kNoFingerprint) return true;
  if (!name.namesTranscript) return !name.isMainSession && line.isFirstCopy;
  const auto owner = uuidOwners_.constFind(line.uuid);
  return owner == uuidOwners_.cend() || *owner == transcript.sessionId;
}

void PromptLedger::noteDispatch(const ClaudeFacts::Dispatch& dispatch) {
  if (dispatch.toolCall == kNoFingerprint || insertIfNew(dispatchingCalls_, dispatch.toolCall)) {
    dispatchedTexts_.insert(dispatch.text);
  }
}

// A prompt goes to the owner of its line; else to the first transcript that it names; else to the first that has it.
// Of the winner's prompts with one uuid, the first is counted; so is every prompt without a uuid.
std::vector<char> PromptLedger::countedPrompts(const QHash<Fingerprint, QString>& uuidOwners,
                                               const ReadContext* context) const {
  constexpr auto kNobody = std::numeric_limits<std::uint32_t>::max();
  // The last entry of each session, which wins the prompts of the lines that the session owns.
  QHash<QString, std::uint32_t> lastEntryOf;
  for (std::uint32_t entry = 0; entry < entries_.size() && !uuidOwners.isEmpty(); ++entry) {
    lastEntryOf[*entries_[entry].sessionId] = entry;
  }
  std::vector<std::size_t> firsts;  // Where each entry's prompts begin among all.
  std::size_t count = 0;
  for (const Entry& entry : entries_) {
    firsts.push_back(count);
    count += entry.prompts.size();
  }
  firsts.push_back(count);

  struct Prompt {
    Fingerprint uuid;
    std::size_t place;
    std::uint32_t entry;
    bool namesItsTranscript;
  };
  std::vector<char> counted(count, 0);
  const std::vector<std::size_t> bounds = partsOf(entries_.size(), context);
  const ShardedItems<Prompt> prompts(bounds.size() - 1, context, [&](std::size_t part, const AddItem<Prompt>& add) {
    for (auto entry = std::uint32_t(bounds[part]); entry < bounds[part + 1]; ++entry) {
      for (std::size_t index = 0; const PromptLine& prompt : entries_[entry].prompts) {
        const std::size_t place = firsts[entry] + index++;
        if (prompt.uuid == kNoFingerprint) {
          counted[place] = 1;
        } else {
          add({prompt.uuid, place, entry, prompt.namesItsTranscript});
        }
      }
    }
  });
  forEachIndex(context, kShards, [&](std::size_t shard) {
    struct Winner {
      std::uint32_t entry = kNobody;
      bool byName = false;
      bool isCounted = false;
    };
    FingerprintTable<Winner> winners(prompts.sizeOf(shard));
    prompts.forEachOf(shard, [&](const Prompt& prompt) {
      const auto [winner, isNew] = winners.find(prompt.uuid);
      const auto owner = uuidOwners.isEmpty() ? uuidOwners.cend() : uuidOwners.constFind(prompt.uuid);
      if (owner != uuidOwners.cend()) {
        if (isNew) winner->entry = lastEntryOf.value(*owner, kNobody);
      } else if (prompt.namesItsTranscript ? !winner->byName : winner->entry == kNobody) {
        *winner = {.entry = prompt.entry, .byName = prompt.namesItsTranscript};
      }
    });
    prompts.forEachOf(shard, [&](const Prompt& prompt) {
      Winner& winner = *winners.find(prompt.uuid).first;
      if (winner.entry == prompt.entry && !std::exchange(winner.isCounted, true)) counted[prompt.place] = 1;
    });
  });
  return counted;
}

void PromptLedger::attribute(const QHash<Fingerprint, QString>& uuidOwners, std::vector<ClaudeSessionTally>& tallies,
                             const ReadContext* context) {
  const std::vector<char> counted = countedPrompts(uuidOwners, context);
  // The entries of each tally in order, each tally added to on one thread.
  std::vector<std::size_t> firsts(tallies.size() + 1);
  for (const Entry& entry : entries_) ++firsts[entry.tally + 1];
  std::partial_sum(firsts.begin(), firsts.end(), firsts.begin());
  std::vector<std::pair<Entry*, std::size_t>> byTally(entries_.size());  // With where its prompts begin.
  std::vector<std::size_t> filled(firsts.begin(), firsts.end() - 1);
  for (std::size_t place = 0; Entry & entry : entries_) {
    byTally[filled[entry.tally]++] = {&entry, place};
    place += entry.prompts.size();
  }
  const auto count = [&](std::size_t tally, std::size_t) {
    for (std::size_t index = firsts[tally]; index < firsts[tally + 1]; ++index) {
      const auto [entry, first] = byTally[index];
      for (std::size_t offset = 0; offset < entry->prompts.size(); ++offset) {
        const PromptLine& prompt = entry->prompts[offset];
        countPrompt(prompt, counted[first + offset] != 0, dispatchedTexts_.contains(prompt.text), tallies[tally]);
      }
      entry->prompts = std::vector<PromptLine>();
    }
  };
  if (!context) {
    for (std::size_t tally = 0; tally < tallies.size(); ++tally) count(tally, 0);
    return;
  }
  // Each tally on the lane that made it and its entries' prompts, whose heap takes them back.
  std::vector<std::vector<std::size_t>> talliesOfLane(context->limits().threads);
  for (std::size_t tally = 0; tally < tallies.size(); ++tally) {
    talliesOfLane[tallies[tally].lane % talliesOfLane.size()].push_back(tally);
  }
  context->inLanes(talliesOfLane, count);
}

}  // namespace tavi
