#include "app/import/readers/codex_reader.h"

#include <QSet>

#include "app/import/readers/codex_line.h"
#include "app/import/readers/json_scanner.h"
#include "base/lists.h"

namespace tavi {
namespace {

using Kind = CodexFacts::Kind;

constexpr Duration kLongTurn = 30min;
// A fork opens with its parent's history, written in one burst: lines no further apart than this.
constexpr Duration kReplayBurstGap = 1s;

// By name, which begins with the time, then by path. A plain file wins over its compressed twin.
HistoryFiles selectRolloutFiles(HistoryFiles files) {
  constexpr QLatin1StringView kCompressed(".zst");
  QSet<QString> plain;
  if (firstWhere(files, [&](const HistoryFile& file) { return file.path.endsWith(kCompressed); })) {
    for (const HistoryFile& file : files) {
      if (!file.path.endsWith(kCompressed)) plain.insert(file.path);
    }
    std::erase_if(files, [&](const HistoryFile& file) {
      return file.path.endsWith(kCompressed) && plain.contains(file.path.chopped(kCompressed.size()));
    });
  }
  std::vector<std::pair<QString, HistoryFile>> named;
  named.reserve(files.size());
  for (HistoryFile& file : files) named.emplace_back(codexFileStem(file.path), std::move(file));
  std::ranges::sort(named, [](const auto& one, const auto& other) {
    return std::tie(one.first, one.second.path) < std::tie(other.first, other.second.path);
  });
  files.clear();
  for (auto& [stem, file] : named) files.push_back(std::move(file));
  return files;
}

// The file's first meta line, with an id, and without references to the thread itself.
CodexThreadMeta threadOf(const std::vector<CodexFacts>& slices, const QString& path) {
  const CodexFacts* withMeta = firstWhere(slices, &CodexFacts::meta);
  CodexThreadMeta thread = withMeta ? *withMeta->meta : CodexThreadMeta();
  if (!thread.id) thread.id = codexSessionIdOf(path);
  if (thread.forkedFromId == thread.id) thread.forkedFromId.reset();
  return thread;
}

// Counts one file's lines into its session's tally.
class ThreadFold {
 public:
  ThreadFold(const CodexThreadMeta& thread, CodexSessionTally& tally)
      : thread_(thread),
        isMain_(!thread.isSubagent),
        tally_(tally),
        tracker_(isMain_ ? tally.mainTracker : tally.subagentTrackers[*thread.id]) {}

  void absorb(const CodexFacts& facts) {
    tally_.unknownLines += facts.unknownLines;
    tally_.metaLines += facts.metaLines;
    tally_.unparsedLines += facts.unparsedLines;
    for (const CodexFacts::Line& line : facts.lines) {
      const auto at = line.time.get();
      isReplaying_ = isReplaying_ && !(at && lastReplayed_ && *at > *lastReplayed_ + kReplayBurstGap);
      if (isReplaying_) {
        skipReplayed(line, facts);
        continue;
      }
      if (at) tally_.noteActivity(*at, true);
      countForAnyThread(line, facts);
      if (isMain_) countForMainThread(line, facts);
      if (!isMain_) countForSubagent(line);
    }
  }

 private:
  void skipReplayed(const CodexFacts::Line& line, const CodexFacts& facts) {
    ++tally_.metaLines;
    lastReplayed_ = std::max(lastReplayed_, line.time.get());
    if (line.kind != Kind::usage) return;
    if (const auto& totals = facts.usages[line.detail].totals) tracker_.inherit(*totals);
  }

  void open(std::optional<DateTime> at) {
    if (std::exchange(isOpen_, true)) return;
    const bool leads = isMain_ && !std::exchange(tally_.mainMetaSeen, true);
    const auto take = [](std::optional<QString>& kept, const std::optional<QString>& given, bool overwrite) {
      if (given && (overwrite || !kept)) kept = given;
    };
    take(tally_.workingDirectory, thread_.cwd, leads);
    take(tally_.gitBranch, thread_.gitBranch, leads);
    take(tally_.cliVersion, thread_.cliVersion, isMain_);
    isReplaying_ = thread_.forkedFromId && !thread_.paginatedHistory;
    lastReplayed_ = at;
  }

  void countForAnyThread(const CodexFacts::Line& line, const CodexFacts& facts) {
    const auto at = line.time.get();
    switch (line.kind) {
      case Kind::sessionMeta: return open(at);
      case Kind::turnContext: return noteTurnContext(facts.turnContexts[line.detail], facts.texts);
      case Kind::usage:
        if (const auto& totals = facts.usages[line.detail].totals) tracker_.observe(*totals);
        return;
      case Kind::toolCall:
        ++tally_.toolCallCount;
        if (at) tally_.toolCalls.push_back({*at, *facts.toolNames[line.detail]});
        return;
      case Kind::failedToolOutput: tally_.countFailedToolCall(at); [[fallthrough]];
      case Kind::toolOutput: ++tally_.toolResultCount; return;
      default: tally_.apiErrorCount += line.kind == Kind::error;
    }
  }

  void countForMainThread(const CodexFacts::Line& line, const CodexFacts& facts) {
    const auto at = line.time.get();
    switch (line.kind) {
      case Kind::prompt:
        tally_.countPrompt(at);
        if (at) tally_.noteTyping(*at);
        return;
      case Kind::usage:
        tally_.contextWindowPeakTokens = std::max(tally_.contextWindowPeakTokens, facts.usages[line.detail].lastInput);
        tally_.contextWindowTokens = std::max(tally_.contextWindowTokens, facts.usages[line.detail].contextWindow);
        return;
      case Kind::turnEnd:
        if (const Duration length = facts.turnLengths[line.detail]; at && length > kLongTurn) {
          tally_.longTurns.push_back({*at, length});
        }
        return;
      case Kind::compacted: return count(tally_.compactedLines, at);
      case Kind::contextCompacted: return count(tally_.contextCompactedEvents, at);
      default: tally_.assistantTurns += line.kind == Kind::assistantMessage;
    }
  }

  void countForSubagent(const CodexFacts::Line& line) {
    tally_.subagentPrompts += line.kind == Kind::prompt;
    tally_.subagentAssistantTurns += line.kind == Kind::assistantMessage;
    tally_.subagentToolCallCount += line.kind == Kind::toolCall;
  }

  void noteTurnContext(CodexFacts::TurnContext context, const TextPool& texts) {
    if (!tally_.workingDirectory) tally_.workingDirectory = texts[context.cwd];
    const std::optional<QString>& model = texts[context.model];
    if (!model) return;
    if (isMain_) {
      tally_.noteMainThreadModel(*model);
    } else {
      ++tally_.modelCounts[*model];
    }
  }

  static void count(CodexSessionTally::Compactions& compactions, std::optional<DateTime> at) {
    ++compactions.count;
    if (at) compactions.times.push_back(*at);
  }

  const CodexThreadMeta& thread_;
  const bool isMain_;
  CodexSessionTally& tally_;
  CodexTokenTracker& tracker_;
  bool isOpen_ = false;
  bool isReplaying_ = false;
  std::optional<DateTime> lastReplayed_;
};

}  // namespace

struct ScannedRollouts::Files {
  HistoryFiles files;
  std::vector<ScannedFile<CodexFacts>> scanned;
};

ScannedRollouts scanCodexRollouts(const QStringList& folders, const ReadContext& context) {
  int unreadableFolders = 0;
  auto rollouts = std::make_shared<ScannedRollouts::Files>();
  rollouts->files = selectRolloutFiles(
      listFilesBelow(folders, {".jsonl", ".jsonl.zst"}, {}, &unreadableFolders, &context.listedFolders()));
  context.noteUnreadableFolders(unreadableFolders);
  rollouts->scanned = scanFiles<CodexFacts>(rollouts->files, context);
  return {std::move(rollouts)};
}

CodexExtraction foldCodexRollouts(ScannedRollouts rollouts, ReadContext& context) {
  const HistoryFiles& files = rollouts.files->files;
  auto& scanned = rollouts.files->scanned;

  // The sessions in the order of their first files, each with its files in order; then each is folded on its own, on
  // the context's threads.
  CodexExtraction extraction;
  std::vector<std::optional<CodexThreadMeta>> threads(files.size());
  std::vector<std::vector<std::size_t>> filesOfSession;
  std::unordered_map<QString, std::size_t> placeOfSession;
  for (std::size_t index = 0; index < files.size(); ++index) {
    if (!scanned[index].isWhole) {
      ++extraction.unreadableFiles;
      scanned[index] = {};
      continue;
    }
    const CodexThreadMeta& thread = threads[index].emplace(threadOf(scanned[index].slices, files[index].path));
    const QString sessionId = thread.parentThreadId.value_or(*thread.id);
    const auto [place, isNew] = placeOfSession.try_emplace(sessionId, extraction.sessions.size());
    if (isNew) {
      extraction.sessions.emplace_back().sessionId = sessionId;
      filesOfSession.emplace_back();
    }
    filesOfSession[place->second].push_back(index);
  }
  context.inParallel(extraction.sessions.size(), [&](std::size_t place, std::size_t) {
    for (const std::size_t index : filesOfSession[place]) {
      const ScannedFile<CodexFacts> file = std::move(scanned[index]);
      ThreadFold fold(*threads[index], extraction.sessions[place]);
      for (const CodexFacts& facts : file.slices) fold.absorb(facts);
    }
  });

  keepDatedInOrder(extraction.sessions);
  for (CodexSessionTally& tally : extraction.sessions) {
    tally.projectLabel = context.projectLabelFor(tally.workingDirectory);
  }
  return extraction;
}

CodexExtraction readCodexRollouts(const QStringList& folders, ReadContext& context) {
  return foldCodexRollouts(scanCodexRollouts(folders, context), context);
}

}  // namespace tavi
