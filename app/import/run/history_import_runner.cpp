#include "app/import/run/history_import_runner.h"

#include <QScopeGuard>

#include <deque>
#include <map>
#include <numeric>
#include <set>

#include "app/import/projects/project_hasher.h"
#include "app/import/readers/claude_reader.h"
#include "app/import/readers/codex_reader.h"
#include "app/import/readers/cursor_reader.h"
#include "app/import/readers/vscode_reader.h"
#include "app/import/run/document_writer.h"
#include "app/import/run/import_journal.h"
#include "base/files.h"
#include "base/job_queue.h"
#include "base/json_writer.h"
#include "base/lists.h"
#include "base/worker.h"

namespace tavi {
namespace {

// What one store's step made. The document is yet to be written, and for a store whose sessions show active time, its
// projects and interleave are yet to be worked out from the contributions.
struct StoreHarvest {
  StoreDocument document;
  ImportEvents events;
  std::vector<ProjectRollupInput> contributions;
  bool rollsUp = false;
  // The store counts its unreadable files under a key of its own, which the run's count would only repeat.
  bool countsUnreadableFiles = false;

  template <class Session>
  void add(const Session& session) {
    document.sessions.push_back(SessionText::of(session.toJson()));
    events.sessions.push_back(session.toEvents());
    events.sessions.back().compact();
  }
};

// A store's document of which the sessions are written, kept open until the rest is. Once placed, it is made durable
// with the run's other renames (`syncFolders`).
struct BegunDocument {
  StoreDocumentHead head;
  Result<StagedFile> file = Error();
  FileDescriptor replaced;  // The document before, so that its room is freed after the wait for this one.

  // The text is written again whole if `more` changes what comes before the sessions, or if the first write failed.
  Result<> finish(JsonObject more) {
    auto [before, after] = head.textAroundSessionsWith(std::move(more));
    if (file && before == head.text.before) {
      const QByteArrayView rest(after);
      TAVI_TRY(file->finish(std::span(&rest, 1)));
      return file->place(&replaced, FolderSync::later);
    }
    head.text.before = std::move(before);
    head.text.after = std::move(after);
    return head.text.write();
  }
};

class ImportRun {
 public:
  ImportRun(const HistoryImportRunner& runner, ProgressSink onProgress, std::stop_token stop)
      : runner_(runner),
        locations_(runner.locations),
        context_(runner.limits, std::move(onProgress), std::move(stop)),
        journal_(locations_.home, runner.importDirectory, *runner.clock),
        writer_(runner.importDirectory, runner.clock->now(), context_),
        hasher_(locations_.home) {}

  Result<ImportRunResult> runStores() {
    try {
      return runAll();
    } catch (...) {
      settle();
      syncFolders();
      throw;
    }
  }

 private:
  Result<ImportRunResult> runAll() {
    TAVI_TRY(createPrivateFolder(runner_.importDirectory));
    journalRunStarted();

    // The other stores' folders are measured for the journal, Claude Code's transcripts listed and VS Code's edit days
    // read, beside the measuring and the scan of Codex's; the journal has its sources before any document is written.
    auto others = context_.beside([&] {
      return Others{.sources = measureSources([](HistoryStore store) { return store != HistoryStore::codex; }),
                    .claude = listClaude(),
                    .edits = readVsCodeEdits()};
    });
    Sources sources = measureSources([](HistoryStore store) { return store == HistoryStore::codex; });
    auto codexFiles = scanStep<ScannedRollouts>(HistoryStore::codex, [&] { return scanCodex(); });
    Others read = others.get();
    sources.merge(read.sources);
    journalSources(sources);

    // The edit days are written before the slow stores.
    auto vsCode = skipped(HistoryStore::vsCode);
    const auto edits =
        vsCode ? Result<VsCodeEditHistory>(VsCodeEditHistory()) : writeVsCodeEdits(std::move(read.edits));
    if (!edits) vsCode = failed(HistoryStore::vsCode, edits.error());

    // Codex's sessions are put together, measured and kept on a thread beside the scan of Claude Code's transcripts,
    // which are folded at their store's turn.
    auto codexStep = context_.beside(
        [&] { return finishStep(codexFiles, [&](auto files) { return readCodex(std::move(files)); }); });
    auto claudeFiles =
        scanStep<ClaudeRoots>(HistoryStore::claudeCode, [&] { return scanClaude(std::move(read.claude)); });
    StoreRunResult codex = codexStep.get();
    StoreRunResult cursor = runStep(HistoryStore::cursor, [&] { return readCursor(); });
    StoreRunResult claude = finishStep(claudeFiles, [&](auto roots) { return readClaude(std::move(roots)); });
    if (!vsCode) vsCode = runStep(HistoryStore::vsCode, [&] { return readVsCode(*edits); });
    TAVI_TRY(writeCrossStoreDocument());

    ImportRunResult result;
    for (StoreRunResult* store : {&claude, &codex, &cursor, &*vsCode}) {
      if (const auto unwritten = unwritten_.find(store->store); unwritten != unwritten_.end()) {
        *store = failed(historyStoreFromId(store->store), unwritten->second);
      }
      result.stores.push_back(std::move(*store));
    }
    journalFinish(result);
    if (freed_.valid()) freed_.get();  // What the run held is freed before it reports.
    return result;
  }

  bool isConsented(HistoryStore store) const { return runner_.sources.contains(storeIdOf(store)); }

  // The result of a store that is not to be read, or not there.
  std::optional<StoreRunResult> skipped(HistoryStore store) const {
    if (isConsented(store) && !locations_.existingRoots(store).isEmpty()) return std::nullopt;
    return StoreRunResult{.store = storeIdOf(store), .consented = isConsented(store)};
  }

  static StoreRunResult failed(HistoryStore store, const Error& error) {
    return {.store = storeIdOf(store), .found = true, .consented = true, .error = error.message};
  }

  // What a step's reading could not read, as the context counts it.
  struct Unreadable {
    int files = 0;
    int folders = 0;
    int cutShort = 0;

    Unreadable operator-(const Unreadable& before) const {
      return {files - before.files, folders - before.folders, cutShort - before.cutShort};
    }
  };

  Unreadable unreadable() const {
    return {context_.unreadableFiles(), context_.unreadableFolders(), context_.filesCutShort()};
  }

  // A store's files, listed and scanned: the part of its step in which what cannot be read is counted. What went wrong
  // is kept for the step's turn.
  template <class Files>
  struct ScannedStep {
    HistoryStore store;
    std::optional<StoreRunResult> skipped;
    Result<Files> files = Error();
    Unreadable unreadable;
    std::exception_ptr crash;
  };

  template <class Files>
  ScannedStep<Files> scanStep(HistoryStore store, const std::function<Result<Files>()>& scan) {
    ScannedStep<Files> step{.store = store, .skipped = skipped(store)};
    if (step.skipped) return step;
    const Unreadable before = unreadable();
    try {
      step.files = scan();
    } catch (...) {
      step.crash = std::current_exception();
    }
    step.unreadable = unreadable() - before;
    return step;
  }

  // The rest of the step, which counts nothing as unreadable: the store's sessions are made from its files and kept.
  template <class Files, class Read>
  StoreRunResult finishStep(ScannedStep<Files>& step, const Read& read) {
    if (step.skipped) return *step.skipped;
    try {
      if (step.crash) std::rethrow_exception(step.crash);
      auto result = keep(step.files ? read(*std::move(step.files)) : step.files.error(), step.unreadable);
      if (result) return *std::move(result);
      settle();
      journalFailure(step.store, result.error());
      return failed(step.store, result.error());
    } catch (const std::exception& crash) {
      settle();
      journalProblem("extract_crashed", step.store, {{"errorType", "Exception"}}, crash.what());
      throw;
    }
  }

  StoreRunResult runStep(HistoryStore store, const std::function<Result<StoreHarvest>()>& read) {
    ScannedStep<StoreHarvest> step = scanStep(store, read);
    return finishStep(step, [](StoreHarvest harvest) -> Result<StoreHarvest> { return harvest; });
  }

  void journalFailure(HistoryStore store, const Error& error) const {
    journalProblem("extract_failed", store,
                   {{"errorType", "FileSystemException"}, {"errno", onlyIf(error.code > 0, error.code)}},
                   error.message);
  }

  Result<StoreRunResult> keep(Result<StoreHarvest> harvest, const Unreadable& unreadable) {
    TAVI_TRY(harvest);
    context_.throwIfStopped();
    const HistoryStore kind = harvest->document.store;
    const QString store = storeIdOf(kind);
    const int sessions = int(harvest->document.sessions.size());
    JsonObject counts;
    if (unreadable.files > 0 && !harvest->countsUnreadableFiles) counts.set("unreadableFiles", unreadable.files);
    if (unreadable.folders > 0) counts.set("unreadableFolders", unreadable.folders);
    if (harvest->rollsUp) {
      // Claude Code's is the last store read whose sessions show active time: the run's activity is then whole, and
      // its cross-store figures are worked out in the round of the store's own rollup.
      const auto& sessions = activity_.record(store, std::move(harvest->contributions));
      writing_.emplace_back(kind, writeRollingUp(std::move(harvest->document), sessions, std::move(counts),
                                                 kind == HistoryStore::claudeCode ? activity_.jobsToWorkOut()
                                                                                  : std::vector<RollupJob>()));
    } else {
      harvest->document.extra.merge(std::move(counts));
      writing_.emplace_back(kind, write(writer_.storeDocument(std::move(harvest->document))));
      activity_.record(store, std::move(harvest->contributions));
    }
    return StoreRunResult{.store = store,
                          .sessions = sessions,
                          .events = std::move(harvest->events),
                          .found = true,
                          .consented = true,
                          .unreadableFiles = unreadable.files,
                          .unreadableFolders = unreadable.folders,
                          .filesCutShort = unreadable.cutShort};
  }

  Result<VsCodeEditHistory> readVsCodeEdits() {
    if (skipped(HistoryStore::vsCode)) return VsCodeEditHistory();
    return readEditHistory(locations_.existingRoots(HistoryStore::vsCode), context_);
  }

  Result<VsCodeEditHistory> writeVsCodeEdits(Result<VsCodeEditHistory> edits) {
    TAVI_TRY(edits);
    TAVI_TRY(write(writer_.storeDocument({.store = HistoryStore::vsCode,
                                          .editDays = jsonArrayOf(edits->days, &EditDayTally::toJson),
                                          .partial = true}))
                 .get());
    return edits;
  }

  // Written, synced and put in place on the disk's thread, after what was given to it before.
  std::future<Result<>> write(DocumentText document) {
    return disk_.add([document = std::move(document)] { return document.write(); });
  }

  // The document's sessions are written while its projects and interleave, which follow them with the `counts`, are
  // worked out with the jobs `alongside`; then the rest is written, and the whole synced and put in place. Both texts
  // are made on the disk's thread.
  std::future<Result<>> writeRollingUp(StoreDocument document, const std::vector<ProjectRollupInput>& contributions,
                                       JsonObject counts, std::vector<RollupJob> alongside) {
    foldersToSync_.insert(runner_.importDirectory);
    auto begun = disk_.add([this, document = std::move(document)]() mutable {
      StoreDocumentHead head = writer_.storeDocumentHead(std::move(document));
      auto file = head.text.begin();
      // The sessions are on the disk before the rest is made; if they could not be, the whole is written again.
      const Result<> synced = file ? file->syncSoFar() : Result<>();
      return BegunDocument{.head = std::move(head), .file = synced ? std::move(file) : synced.error()};
    });
    StoreRollup rollup = rollUpStore(contributions, &context_, std::move(alongside));
    JsonObject more{{"projects", std::move(rollup.projects)}, {"interleave", std::move(rollup.interleave)}};
    return disk_.add([begun = std::move(begun), more = std::move(more).merge(std::move(counts)),
                      held = std::optional<BegunDocument>()]() mutable {
      return held.emplace(begun.get()).finish(std::move(more));  // Held until the result is given, and freed then.
    });
  }

  // Waits for the stores' documents on their way to the disk, and journals each that could not be written.
  void settle() {
    while (!writing_.empty()) {
      auto [store, written] = std::move(writing_.front());
      writing_.pop_front();
      const Result<> result = written.get();
      if (result) continue;
      journalFailure(store, result.error());
      unwritten_.emplace(storeIdOf(store), result.error());
    }
  }

  // The renames left to be made durable together, once all documents are in place: on most file systems, one wait for
  // the disk serves them all.
  void syncFolders() {
    for (const QString& folder : std::exchange(foldersToSync_, {})) syncFolder(folder);
  }

  // The cross-store document is made, written and synced beside its place while the last store's document is still on
  // its way to the disk, as if that will be written, and put in place once it is; it is made again without the stores
  // whose documents were not. The documents' renames are made durable on the way out.
  Result<> writeCrossStoreDocument() {
    auto document = writer_.crossStoreDocument(activity_);
    std::future<Result<StagedFile>> staged;
    if (document) staged = std::async(std::launch::async, [&document] { return document->stage(); });
    settle();
    const auto synced = qScopeGuard([&] { syncFolders(); });
    if (!unwritten_.empty()) {
      if (staged.valid()) std::ignore = staged.get();  // Dropped, and so removed.
      for (const auto& [store, error] : unwritten_) activity_.forget(store);
      document = writer_.crossStoreDocument(activity_);
      return document ? document->write() : Result<>();
    }
    // Freed on the context's threads while the document is put in place and the renames are made durable.
    freed_ = std::async(std::launch::async, [this] { activity_.clear(&context_); });
    if (!document) return {};
    auto file = staged.get();
    TAVI_TRY(file);
    foldersToSync_.insert(parentFolder(crossStoreDocumentPath(runner_.importDirectory)));
    return file->place(nullptr, FolderSync::later);
  }

  Result<StoreHarvest> readVsCode(const VsCodeEditHistory& edits) {
    context_.noteUnreadableFolders(edits.unreadableFolders);
    const auto sessions = collectChatSessions(edits.userFolders, context_);
    TAVI_TRY(sessions);
    StoreHarvest harvest{
        .document = {.store = HistoryStore::vsCode, .editDays = jsonArrayOf(edits.days, &EditDayTally::toJson)},
        .events = {mapped(edits.days, &EditDayTally::toEvents)}};
    for (const VsCodeChatSession& session : *sessions) harvest.add(session);
    return harvest;
  }

  Result<StoreHarvest> readCursor() {
    const auto sessions =
        readCursorHistory(locations_.cursorStateDatabase(), runner_.importDirectory + "/.staging-cursor", context_);
    TAVI_TRY(sessions);
    StoreHarvest harvest{.document = {.store = HistoryStore::cursor}};
    for (const CursorComposerSession& session : *sessions) harvest.add(session);
    return harvest;
  }

  Result<ScannedRollouts> scanCodex() const {
    return scanCodexRollouts(locations_.storeRoots(HistoryStore::codex), context_);
  }

  Result<StoreHarvest> readCodex(ScannedRollouts files) {
    CodexExtraction codex = foldCodexRollouts(std::move(files), context_);
    auto harvest =
        measure(HistoryStore::codex, std::move(codex.sessions),
                {{kUnreadableRolloutFiles, codex.unreadableFiles}, {"activeGapMinutes", inMinutes(kActiveGap)}});
    if (harvest) harvest->countsUnreadableFiles = true;
    return harvest;
  }

  // Claude Code's roots listed, or what stopped that; it is given when they are scanned, at the store's step.
  struct ClaudeListing {
    Result<std::vector<ListedTranscripts>> roots = Error();
    std::exception_ptr crash;
  };

  ClaudeListing listClaude() const {
    ClaudeListing listing{.roots = std::vector<ListedTranscripts>()};
    if (skipped(HistoryStore::claudeCode)) return listing;
    try {
      for (const QString& root : locations_.existingRoots(HistoryStore::claudeCode)) {
        auto transcripts = listClaudeTranscripts(root, context_);
        if (!transcripts) return {.roots = transcripts.error()};
        listing.roots->push_back(*std::move(transcripts));
      }
    } catch (...) {
      listing.crash = std::current_exception();
    }
    return listing;
  }

  using ClaudeRoots = std::vector<ScannedTranscripts>;

  Result<ClaudeRoots> scanClaude(ClaudeListing listing) const {
    if (listing.crash) std::rethrow_exception(listing.crash);
    TAVI_TRY(listing.roots);
    return mapped(*listing.roots,
                  [&](const ListedTranscripts& transcripts) { return scanClaudeTranscripts(transcripts, context_); });
  }

  Result<StoreHarvest> readClaude(ClaudeRoots roots) {
    std::vector<ClaudeSessionTally> sessions;
    for (ScannedTranscripts& transcripts : roots) {
      auto tallies = foldClaudeTranscripts(std::move(transcripts), context_);
      if (sessions.empty()) {
        sessions = std::move(tallies);
      } else {
        std::ranges::move(tallies, std::back_inserter(sessions));
      }
    }
    return measure(HistoryStore::claudeCode, std::move(sessions), {});
  }

  // For the stores whose transcripts show active time.
  template <class Tally>
  Result<StoreHarvest> measure(HistoryStore store, std::vector<Tally> tallies, JsonObject extra) {
    StoreHarvest harvest{.document = {.store = store, .sessions = std::vector<SessionText>(tallies.size())},
                         .events = {std::vector<SessionEvents>(tallies.size())}};
    // The digests one after another, as the hasher keeps them; the rest of each contribution is made on the threads.
    std::vector<std::optional<QString>> digests;
    std::vector<std::pair<std::size_t, std::size_t>> sizes;  // Of each session's marks, with its place.
    for (std::size_t index = 0; index < tallies.size(); ++index) {
      auto digest = hasher_.hashPath(tallies[index].projectLabel);
      TAVI_TRY(digest);
      digests.push_back(*std::move(digest));
      sizes.emplace_back(tallies[index].marks.size(), index);
    }
    // The longest first, so that no thread is left with a long one at the end, each on the lane that made its tally,
    // whose heap takes back what is freed here.
    std::ranges::stable_sort(sizes, std::ranges::greater(), [](const auto& size) { return size.first; });
    std::vector<std::vector<std::size_t>> sessionsOfLane(context_.limits().threads);
    for (const auto& [size, index] : sizes)
      sessionsOfLane[tallies[index].lane % sessionsOfLane.size()].push_back(index);
    // Each session's spans, then its text: it is written into its lane's buffer, which keeps its room, and kept as a
    // copy of just its size. The rollup needs all the spans, and is worked out once the texts are on their way.
    harvest.contributions.resize(tallies.size());
    std::vector<LaneSlot<std::string>> buffers(context_.limits().threads);
    context_.inLanes(sessionsOfLane, [&](std::size_t index, std::size_t lane) {
      Tally tally = std::move(tallies[index]);
      ProjectRollupInput& contribution = harvest.contributions[index];
      contribution = {.label = tally.projectLabel,
                      .projectHash = std::move(digests[index]),
                      .promptCount = tally.promptCount,
                      .spans = buildActiveSpans(std::move(tally.marks)),
                      .lane = lane};
      std::string& buffer = buffers[lane].value;
      buffer.clear();
      JsonWriter out(buffer);
      tally.writeJson(out, contribution.spans, contribution.projectHash);
      harvest.document.sessions[index] =
          SessionText::of(tally.endedAt(), QByteArray(buffer.data(), qsizetype(buffer.size())));
      harvest.events.sessions[index] = tally.toEvents(contribution.spans);
      harvest.events.sessions[index].compact();
      contribution.promptTimes = std::move(tally.promptTimes);  // Once the text and the events have them.
    });
    harvest.document.extra = std::move(extra);
    harvest.rollsUp = true;
    return harvest;
  }

  void journal(const char* kind, const JsonObject& fields) const {
    journal_.append(kind, JsonObject{{"run", writer_.runId()}}.merge(fields));
  }

  // Synced on the disk's thread, and so before any document that is written after it.
  void journalUnsynced(const char* kind, const JsonObject& fields) {
    journal_.appendUnsynced(kind, JsonObject{{"run", writer_.runId()}}.merge(fields));
    disk_.add([this] { journal_.sync(); });
  }

  void journalRunStarted() {
    JsonObject detected;
    for (const auto& [store, found] : locations_.detectStores()) detected.append(store, found);
    journalUnsynced("run_started",
                    {{"sources", jsonArrayOf(runner_.sources, std::identity())}, {"detected", detected}});
  }

  // The stats of each store's roots, in order.
  using Sources = std::map<HistoryStore, std::vector<Json>>;

  // What is made ready beside Codex's walk and scan.
  struct Others {
    Sources sources;
    ClaudeListing claude;
    Result<VsCodeEditHistory> edits = Error();
  };

  // Those of the stores that `isMeasured`, all walked together.
  Sources measureSources(const std::function<bool(HistoryStore)>& isMeasured) const {
    std::vector<QString> roots;
    for (const HistoryStore store : kImportableStores) {
      if (isMeasured(store)) std::ranges::copy(locations_.storeRoots(store), std::back_inserter(roots));
    }
    const std::vector<Json> stats = journal_.storeStats(roots, &context_);
    auto next = stats.begin();
    Sources sources;
    for (const HistoryStore store : kImportableStores) {
      if (!isMeasured(store)) continue;
      for (qsizetype root = 0; root < locations_.storeRoots(store).size(); ++root) sources[store].push_back(*next++);
    }
    return sources;
  }

  void journalSources(const Sources& sources) {
    journalUnsynced("sources", {{"stores", jsonArrayOf(kImportableStores, [&](HistoryStore store) {
                                   const auto roots = sources.find(store);
                                   return JsonObject{{"store", storeIdOf(store)},
                                                     {"consented", isConsented(store)},
                                                     {"roots", roots == sources.end() ? JsonArray() : roots->second}};
                                 })}});
  }

  void journalProblem(const char* kind, HistoryStore store, const JsonObject& fields, const QString& message) const {
    journal(kind, JsonObject{{"store", storeIdOf(store)}}.merge(fields).set("error",
                                                                            journal_.redactSecretsAndEmails(message)));
  }

  void journalFinish(const ImportRunResult& result) const {
    const auto summaryOf = [&](const StoreRunResult& store) {
      return JsonObject{{"store", store.store},
                        {"sessions", store.sessions},
                        {"events", store.events.size()},
                        {"found", store.found},
                        {"consented", store.consented},
                        {"unreadableFiles", onlyIf(store.unreadableFiles > 0, store.unreadableFiles)},
                        {"unreadableFolders", onlyIf(store.unreadableFolders > 0, store.unreadableFolders)},
                        {"filesCutShort", onlyIf(store.filesCutShort > 0, store.filesCutShort)},
                        {"error", store.error ? journal_.redactSecretsAndEmails(*store.error) : Json::absent()}};
    };
    journal("run_finished", {{"stores", jsonArrayOf(result.stores, summaryOf)},
                             {"outputs", journal_.storeStats(runner_.importDirectory)}});
  }

  const HistoryImportRunner& runner_;
  const StoreLocations& locations_;
  ReadContext context_;
  ImportJournal journal_;
  DocumentWriter writer_;
  ProjectHasher hasher_;
  CrossStoreActivity activity_;
  std::future<void> freed_;  // Once the run's activity is no longer needed.
  std::deque<std::pair<HistoryStore, std::future<Result<>>>> writing_;
  std::map<QString, Error> unwritten_;
  std::set<QString> foldersToSync_;
  JobQueue disk_;  // Last, so that what it does is done before the rest goes.
};

}  // namespace

ImportEvents collectImportEvents(const ImportRunResult& result) {
  ImportEvents events;
  for (const StoreRunResult& store : result.stores) {
    std::ranges::copy(store.events.sessions, std::back_inserter(events.sessions));
  }
  return events;
}

ImportEvents collectImportEvents(ImportRunResult&& result) {
  ImportEvents events;
  for (StoreRunResult& store : result.stores) {
    std::ranges::move(store.events.sessions, std::back_inserter(events.sessions));
  }
  return events;
}

Task<Result<ImportRunResult>> HistoryImportRunner::run(ProgressSink onProgress) const {
  return runInBackground([runner = *this, onProgress](const WorkerLink& link) {
    const auto forward = [&](const StoreReadProgress& progress) {
      if (onProgress) link.post([&onProgress, progress] { onProgress(progress); });
    };
    return runner.runStores(forward, link.stopToken());
  });
}

Result<ImportRunResult> HistoryImportRunner::runStores(ProgressSink onProgress, std::stop_token stop) const {
  try {
    return ImportRun(*this, std::move(onProgress), std::move(stop)).runStores();
  } catch (const ImportStopped&) {
    return Error{"The import was stopped", ECANCELED};
  } catch (const std::exception& crash) {
    return Error{crash.what()};
  }
}

}  // namespace tavi
