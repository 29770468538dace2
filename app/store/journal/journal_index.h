#pragma once

#include <span>
#include <vector>

#include "app/store/journal/recall_query.h"
#include "app/store/sqlite.h"

namespace tavi {

// The journal's searchable texts and their full-text index. A handle: it must not outlive its database.
class JournalIndex {
 public:
  enum class Terms { all, any };

  static constexpr auto kAllKinds = kRecallEntryKinds.values();

  explicit JournalIndex(Database& db) : db_(db) {}

  // Takes the place of the entry with the same id. The text is trimmed, and a blank one is not kept.
  Result<> insertJournalEntry(const JournalEntry& entry) const;
  Result<> removeJournalEntry(const QString& id) const;

  // Best first: by relevance, and by age too when the query names no time. No terms, no hits.
  Result<std::vector<JournalSearchHit>> searchJournalEntries(const RecallQuery& query, int limit, Terms required,
                                                             DateTime now) const;

  // Answers a question in everyday words: entries with all of its terms or, failing that, with any. Only entries of
  // the kinds given that the question also asks for are ranked, so the hits are the best of those.
  Result<std::vector<JournalSearchHit>> recall(const QString& question, int limit, DateTime now,
                                               std::span<const RecallEntryKind> kinds = kAllKinds) const;

  // Brings into the connection's cache what any search reads beside its own words' part of the index: the entries
  // whose kind, time and text it reads, and each entry's length in words. A first search would otherwise decipher
  // those pages one at a time.
  Result<> readAhead() const;

 private:
  Database& db_;
};

}  // namespace tavi
