#include "app/import/readers/claude_reader.h"

#include <numeric>

#include "app/import/readers/claude_ownership.h"
#include "app/import/readers/json_scanner.h"
#include "base/files.h"
#include "base/lists.h"

namespace tavi {
namespace {

using Kind = ClaudeLine::Kind;

constexpr QLatin1StringView kTranscriptSuffix(".jsonl");

// Where a transcript lies: directly in a project's folder, or below the folder of the session that started it.
struct Place {
  qsizetype project;
  std::optional<QString> sessionFolder;
};

struct Listing {
  qsizetype projects = 0;
  HistoryFiles files;
  std::vector<Place> places;
  int unreadableFolders = 0;  // Counted in the context when the files are scanned.
};

// The transcripts of one project: the main ones first, then those of sub-agents.
using Project = std::vector<ClaudeTranscript>;

// What one project folder holds: its transcripts, then those below each of its folders.
struct ProjectFiles {
  Result<HistoryFiles> files = HistoryFiles();
  std::vector<std::pair<QString, HistoryFiles>> folders;
  int unreadableFolders = 0;
};

ProjectFiles listProject(const QString& projectFolder, const QString& projectsFolder, ListedFolders& listed) {
  auto contents = listChildren(projectFolder, {kTranscriptSuffix}, projectsFolder, &listed);
  if (!contents) return {.files = contents.error()};
  ProjectFiles project{.files = std::move(contents->files)};
  for (const QString& folder : contents->folders) {
    project.folders.emplace_back(
        folder, listFilesBelow({folder}, {kTranscriptSuffix}, projectsFolder, &project.unreadableFolders, &listed));
  }
  return project;
}

// A project folder that cannot be listed costs only its own transcripts. The folders are listed on the context's
// threads.
Result<Listing> listTranscripts(const QString& projectsFolder, const ReadContext& context) {
  const auto root = listChildren(projectsFolder, {}, {}, &context.listedFolders());
  TAVI_TRY(root);
  std::vector<ProjectFiles> projects(root->folders.size());
  context.inParallel(projects.size(), [&](std::size_t index, std::size_t) {
    projects[index] = listProject(root->folders[index], projectsFolder, context.listedFolders());
  });
  Listing listing;
  for (const ProjectFiles& project : projects) {
    const auto add = [&](const HistoryFiles& files, const std::optional<QString>& sessionFolder) {
      listing.files.insert(listing.files.end(), files.begin(), files.end());
      listing.places.resize(listing.files.size(), {listing.projects, sessionFolder});
    };
    if (!project.files) {
      ++listing.unreadableFolders;
      continue;
    }
    add(*project.files, std::nullopt);
    for (const auto& [folder, files] : project.folders) add(files, folder);
    listing.unreadableFolders += project.unreadableFolders;
    ++listing.projects;
  }
  return listing;
}

QString sessionIdOf(const QString& path) {
  const QString name = baseName(path);
  return name.endsWith(kTranscriptSuffix) ? name.chopped(kTranscriptSuffix.size()) : name;
}

// The session named by the first of a file's opening lines that is marked as a sub-agent's.
std::optional<QString> markedSessionId(const std::vector<ClaudeFacts>& slices) {
  int unmarked = 0;
  for (const ClaudeFacts& facts : slices) {
    unmarked += facts.unmarkedHeadLines;
    if (unmarked >= ClaudeFacts::kHeadLines) break;
    if (facts.markedSessionId) return facts.markedSessionId;
  }
  return std::nullopt;
}

std::vector<Project> scanProjects(const Listing& listing, const ReadContext& context) {
  context.noteUnreadableFolders(listing.unreadableFolders);
  StoreReadProgressReporter reporter(progressBefore(HistoryStore::claudeCode, "transcripts", listing.files),
                                     context.onProgress());
  // What each file stands for is told on the threads as soon as it is read; the files are then put in their projects
  // in order.
  std::vector<std::optional<ClaudeTranscript>> transcripts(listing.files.size());
  scanFiles<ClaudeFacts>(listing.files, context, &reporter, [&](std::size_t file, ScannedFile<ClaudeFacts>& scanned) {
    const std::optional<QString>& sessionFolder = listing.places[file].sessionFolder;
    const auto parent = sessionFolder ? sessionIdOf(*sessionFolder) : markedSessionId(scanned.slices);
    if (!sessionFolder && parent && parent->isEmpty()) return;
    transcripts[file] = {parent.value_or(sessionIdOf(listing.files[file].path)), parent.has_value(),
                         std::move(scanned.slices), scanned.lane};
  });
  std::vector<Project> projects(listing.projects);
  for (std::size_t file = 0; file < transcripts.size(); ++file) {
    if (transcripts[file]) projects[listing.places[file].project].push_back(*std::move(transcripts[file]));
  }
  for (Project& project : projects) sortBy(project, &ClaudeTranscript::isSubagent);
  return projects;
}

// What one transcript gives the prompt ledger, kept until all are folded.
struct TranscriptNotes {
  std::vector<PromptLine> prompts;
  std::vector<ClaudeFacts::Dispatch> dispatches;
};

// Counts one transcript's lines into its session's tally.
class TranscriptFold {
 public:
  // The last reply of each request, with the stretch that holds it.
  struct LastReply {
    const ClaudeFacts* facts = nullptr;
    const ClaudeFacts::Reply* reply = nullptr;
  };
  using LastUsageOfRequest = QHash<Fingerprint, LastReply>;

  TranscriptFold(const ClaudeTranscript& transcript, ClaudeSessionTally& tally, LastUsageOfRequest& requests,
                 const LineOwnership& ownership, TranscriptNotes& notes)
      : transcript_(transcript), tally_(tally), requests_(requests), ownership_(ownership), notes_(notes) {}

  void run(ReadContext& context) {
    for (const ClaudeFacts& facts : transcript_.slices) {
      context.throwIfStopped();
      for (const std::optional<QString>& directory : facts.workingDirectories.all()) {
        if (!tally_.workingDirectory) tally_.workingDirectory = directory;
        if (!tally_.projectLabel) tally_.projectLabel = context.projectLabelFor(directory);
      }
      std::ranges::copy(facts.dispatches, std::back_inserter(notes_.dispatches));
      ownership_.nameSessions(transcript_, facts.sessionIds, sessionNames_);
      toolCallsBefore_ = 0;
      for (const ClaudeLine& line : facts.lines) {
        if (line.kind != Kind::unknown) add(line, facts);
      }
    }
    tally_.subagentTranscripts += transcript_.isSubagent;
    tally_.subagentTranscriptsOwned += transcript_.isSubagent && ownsAnyLine_;
  }

 private:
  void add(const ClaudeLine& line, const ClaudeFacts& facts) {
    const LineOwnership::SessionName name = sessionNames_[line.sessionId];
    const bool owned = ownership_.owns(transcript_, name, line);
    // The tool calls of a reply follow those of the replies before it.
    const std::uint32_t firstToolCall = toolCallsBefore_;
    if (line.kind == Kind::assistant) toolCallsBefore_ += facts.replies[line.detail].toolCallCount;
    if (owned) addOwned(line, facts, firstToolCall);
    if (transcript_.isSubagent) return;

    // A copied line still tells what state the session was in.
    if (endsInInterruption(line.run) && owned) count(tally_.interruptedRuns, tally_.interruptionTimes, line);
    if (line.kind == Kind::syntheticPrompt) ++tally_.syntheticPromptLines;
    if (line.kind == Kind::prompt) {
      notes_.prompts.push_back({.uuid = line.uuid,
                                .text = facts.promptTexts[line.detail],
                                .time = line.time,
                                .namesItsTranscript = name.namesTranscript,
                                .owned = owned,
                                .headless = line.isHeadless});
    }
    if (line.kind == Kind::assistant && !owned) {
      const TextId model = facts.replies[line.detail].model;
      if (facts.models[model] && !isLastModel(facts, model)) {
        tally_.lastModel = facts.models[model];
        lastModel_ = {&facts, model, nullptr};
      }
    }
  }

  void addOwned(const ClaudeLine& line, const ClaudeFacts& facts, std::uint32_t firstToolCall) {
    ownsAnyLine_ = true;
    const bool isFromUser = line.kind == Kind::prompt || line.kind == Kind::syntheticPrompt;
    if (const auto at = line.time.get()) {
      tally_.noteActivity(*at, isFromUser ? transcript_.isSubagent : line.kind != Kind::neutral);
    }
    if (line.hasFailedToolResult) tally_.countFailedToolCall(line.time.get());
    tally_.userModifiedEditCount += line.isUserModifiedEdit;
    if (line.kind == Kind::assistant) addReply(facts.replies[line.detail], firstToolCall, line.time.get(), facts);
    if (transcript_.isSubagent) {
      tally_.subagentPrompts += isFromUser;
      return;
    }

    // Lines in a row mostly name the same session, which the tally then holds already.
    if (line.sessionId != lastSessionId_ || &facts != lastSessionIdFacts_) {
      const auto& sessionId = facts.sessionIds[line.sessionId];
      if (sessionId && !sessionId->isEmpty() && *sessionId != tally_.sessionId) tally_.sessionId = *sessionId;
      lastSessionId_ = line.sessionId;
      lastSessionIdFacts_ = &facts;
    }
    if (line.kind == Kind::manualCompaction) count(tally_.compactionManualCount, tally_.compactionTimes, line);
    if (line.kind == Kind::autoCompaction) count(tally_.compactionAutoCount, tally_.compactionTimes, line);
    tally_.apiErrorCount += line.kind == Kind::apiError;
  }

  void addReply(const ClaudeFacts::Reply& reply, std::uint32_t firstToolCall, std::optional<DateTime> at,
                const ClaudeFacts& facts) {
    (transcript_.isSubagent ? tally_.subagentToolCallCount : tally_.toolCallCount) += int(reply.toolCallCount);
    for (const TextId name : facts.toolCalls.subspan(firstToolCall, reply.toolCallCount)) {
      if (at) tally_.toolCalls.push_back({*at, *facts.toolNames[name]});
    }
    const LastReply last =
        reply.request == kNoFingerprint ? LastReply() : std::exchange(requests_[reply.request], {&facts, &reply});
    const UsageSnapshot* previous = last.reply ? &last.facts->usageOf(*last.reply, previousUsage_) : nullptr;
    tally_.recordUsage(facts.usageOf(reply, usage_), previous, transcript_.isSubagent);
    if (!transcript_.isSubagent && !previous && facts.models[reply.model]) noteMainThreadModel(facts, reply.model);
  }

  // As `TranscriptTally::noteMainThreadModel`, with no look-up of the model's name for turns in a row of the one that
  // the tally took last.
  void noteMainThreadModel(const ClaudeFacts& facts, TextId model) {
    if (isLastModel(facts, model) && lastModel_.count) {
      ++*lastModel_.count;
      return;
    }
    const QString& name = *facts.models[model];
    int& count = tally_.modelCounts[name];
    ++count;
    tally_.modelSwitchCount += tally_.lastModel && *tally_.lastModel != name;
    tally_.lastModel = name;
    lastModel_ = {&facts, model, &count};
  }

  // Whether the tally's last model is already this one.
  bool isLastModel(const ClaudeFacts& facts, TextId model) const {
    return lastModel_.facts == &facts && lastModel_.model == model;
  }

  bool endsInInterruption(ClaudeLine::Run run) {
    if (run == ClaudeLine::Run::unchanged) return false;
    const bool wasPending = std::exchange(isRunPending_, run == ClaudeLine::Run::pending);
    return wasPending && run == ClaudeLine::Run::interrupted;
  }

  static void count(int& counter, Moments& times, const ClaudeLine& line) {
    ++counter;
    if (const auto at = line.time.get()) times.push_back(*at);
  }

  const ClaudeTranscript& transcript_;
  ClaudeSessionTally& tally_;
  LastUsageOfRequest& requests_;
  const LineOwnership& ownership_;
  TranscriptNotes& notes_;
  bool isRunPending_ = false;
  bool ownsAnyLine_ = false;
  // Of the stretch being folded, the tool calls of the replies before the line.
  std::uint32_t toolCallsBefore_ = 0;
  // Where a reply's usage, and that of the last before it of the same request, is read out of their counts.
  UsageSnapshot usage_;
  UsageSnapshot previousUsage_;
  // The session id of a line that the tally took last.
  TextId lastSessionId_ = 0;
  const ClaudeFacts* lastSessionIdFacts_ = nullptr;
  // What each session id of the stretch being folded is to the transcript.
  std::vector<LineOwnership::SessionName> sessionNames_;
  // The model that the tally took last, as the stretch that named it does, with its count if the tally counted it.
  struct {
    const ClaudeFacts* facts = nullptr;
    TextId model = 0;
    int* count = nullptr;
  } lastModel_;
};

// The transcripts of each session are folded on the context's threads, each session apart; what depends on the order
// of all transcripts is settled before and after, in that order, so the tallies are the same on any number of threads.
std::vector<ClaudeSessionTally> foldProjects(std::vector<Project> projects, ReadContext& context) {
  std::vector<ClaudeTranscript*> transcripts;
  std::vector<const ClaudeTranscript*> mainTranscripts;
  for (Project& project : projects) {
    for (ClaudeTranscript& transcript : project) {
      transcripts.push_back(&transcript);
      if (!transcript.isSubagent) mainTranscripts.push_back(&transcript);
    }
  }
  // Each session's tally, in the order of the sessions' first transcripts, with its transcripts in order. Who owns
  // the lines does not change them, so they are found, and their room made, while the claims are sorted out.
  struct Session {
    std::vector<std::size_t> transcripts;
    std::size_t lines = 0;
    std::size_t prompts = 0;
    std::size_t toolCalls = 0;
  };
  std::vector<Session> sessions;
  std::vector<std::size_t> tallyOf(transcripts.size());
  std::vector<ClaudeSessionTally> tallies;
  std::vector<TranscriptNotes> notes;
  const auto groupSessions = [&] {
    for (std::size_t place = 0; const Project& project : projects) {
      std::unordered_map<QString, std::size_t> tallyOfSession;
      for (const ClaudeTranscript& transcript : project) {
        const auto [entry, isNew] = tallyOfSession.try_emplace(transcript.sessionId, sessions.size());
        if (isNew) sessions.emplace_back();
        Session& session = sessions[entry->second];
        session.transcripts.push_back(place);
        for (const ClaudeFacts& facts : transcript.slices) {
          session.lines += facts.lines.size();
          session.prompts += facts.promptTexts.size();
          session.toolCalls += facts.toolCalls.size();
        }
        tallyOf[place++] = entry->second;
      }
    }
    notes.resize(transcripts.size());
  };
  // No more sessions than transcripts.
  const LineOwnership ownership(mainTranscripts, &context,
                                {groupSessions, [&] { tallies.resize(transcripts.size()); }});
  tallies.resize(sessions.size());
  ownership.markFirstCopies(transcripts, &context);

  // The longest first, so that no thread is left with a long one at the end, each on the lane that read its first
  // transcript, whose heap takes back the facts freed here.
  std::vector<std::size_t> order(sessions.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::ranges::stable_sort(order, std::ranges::greater(), [&](std::size_t index) { return sessions[index].lines; });
  std::vector<std::vector<std::size_t>> sessionsOfLane(context.limits().threads);
  for (const std::size_t index : order) {
    sessionsOfLane[transcripts[sessions[index].transcripts.front()]->lane % sessionsOfLane.size()].push_back(index);
  }
  context.inLanes(sessionsOfLane, [&](std::size_t index, std::size_t lane) {
    ClaudeSessionTally& tally = tallies[index];
    tally.lane = lane;
    tally.sessionId = transcripts[sessions[index].transcripts.front()]->sessionId;
    // A mark for each line at most and one more for each prompt typed, a call for each that was made: room for them at
    // once rather than a doubling at a time.
    tally.marks.reserve(sessions[index].lines + sessions[index].prompts);
    tally.toolCalls.reserve(sessions[index].toolCalls);
    TranscriptFold::LastUsageOfRequest requests;
    for (const std::size_t transcript : sessions[index].transcripts) {
      TranscriptFold(*transcripts[transcript], tally, requests, ownership, notes[transcript]).run(context);
    }
    // Their facts are done with, and freed here with the lists that held them, mostly on the lane that read them and
    // made those, rather than on one thread at the end.
    for (const std::size_t transcript : sessions[index].transcripts) {
      std::vector<ClaudeFacts>().swap(transcripts[transcript]->slices);
    }
  });

  PromptLedger ledger;
  for (std::size_t place = 0; place < transcripts.size(); ++place) {
    for (const ClaudeFacts::Dispatch& dispatch : notes[place].dispatches) ledger.noteDispatch(dispatch);
    if (transcripts[place]->isSubagent) continue;
    ledger.addTranscript(transcripts[place]->sessionId, tallyOf[place], std::move(notes[place].prompts));
  }
  ledger.attribute(ownership.uuidOwners(), tallies, &context);
  return tallies;
}

// As `keepDatedInOrder`, with the tallies moved within their list, so that no room for a second list is taken, and
// on the context's threads.
void keepDatedInOrderInPlace(std::vector<ClaudeSessionTally>& tallies, const ReadContext& context) {
  std::vector<std::pair<DateTime, std::size_t>> starts;
  for (std::size_t index = 0; index < tallies.size(); ++index) {
    if (tallies[index].extent) starts.emplace_back(tallies[index].startedAt(), index);
  }
  std::ranges::stable_sort(starts, {}, [](const auto& start) { return start.first; });
  // Where each place takes its tally from: the dated in order, then the others.
  std::vector<std::size_t> order = mapped(starts, [](const auto& start) { return start.second; });
  const std::size_t dated = order.size();
  for (std::size_t index = 0; index < tallies.size(); ++index) {
    if (!tallies[index].extent) order.push_back(index);
  }
  // Each cycle of the permutation is cut into pieces, runs of places each of which takes the tally of the next. The
  // first tally of every piece is held aside, for the last place of the piece before it; then each piece is moved.
  struct Piece {
    std::size_t begin;
    std::size_t end;
    std::size_t next;  // The piece whose first tally this one's last place takes.
  };
  const std::size_t longest = std::max<std::size_t>(tallies.size() / (4 * context.limits().threads), 1);
  std::vector<std::size_t> path;  // The places of the cycles, one cycle after another, each in its order.
  std::vector<Piece> pieces;
  std::vector<bool> isMet(tallies.size());
  for (std::size_t start = 0; start < tallies.size(); ++start) {
    if (isMet[start] || order[start] == start) continue;
    const std::size_t first = pieces.size();
    const std::size_t from = path.size();
    for (std::size_t place = start; !isMet[place]; place = order[place]) {
      isMet[place] = true;
      if ((path.size() - from) % longest == 0) pieces.push_back({path.size(), 0, pieces.size() + 1});
      path.push_back(place);
      pieces.back().end = path.size();
    }
    pieces.back().next = first;
  }
  std::vector<ClaudeSessionTally> held(pieces.size());
  context.inParallel(pieces.size(), [&](std::size_t piece, std::size_t) {
    held[piece] = std::move(tallies[path[pieces[piece].begin]]);
  });
  context.inParallel(pieces.size(), [&](std::size_t piece, std::size_t) {
    const auto [begin, end, next] = pieces[piece];
    for (std::size_t at = begin; at + 1 < end; ++at) tallies[path[at]] = std::move(tallies[path[at + 1]]);
    tallies[path[end - 1]] = std::move(held[next]);
  });
  tallies.resize(dated);
}

}  // namespace

struct ListedTranscripts::Files {
  Listing listing;
};

struct ScannedTranscripts::Projects {
  std::vector<Project> projects;
};

Result<ListedTranscripts> listClaudeTranscripts(const QString& projectsFolder, const ReadContext& context) {
  auto listing = listTranscripts(projectsFolder, context);
  TAVI_TRY(listing);
  return ListedTranscripts{std::make_shared<ListedTranscripts::Files>(*std::move(listing))};
}

ScannedTranscripts scanClaudeTranscripts(ListedTranscripts transcripts, const ReadContext& context) {
  return {std::make_shared<ScannedTranscripts::Projects>(scanProjects(transcripts.files->listing, context))};
}

std::vector<ClaudeSessionTally> foldClaudeTranscripts(ScannedTranscripts transcripts, ReadContext& context) {
  auto tallies = foldProjects(std::move(transcripts.projects->projects), context);
  keepDatedInOrderInPlace(tallies, context);
  return tallies;
}

Result<std::vector<ClaudeSessionTally>> readClaudeTranscripts(const QString& projectsFolder, ReadContext& context) {
  auto transcripts = listClaudeTranscripts(projectsFolder, context);
  TAVI_TRY(transcripts);
  return foldClaudeTranscripts(scanClaudeTranscripts(*std::move(transcripts), context), context);
}

}  // namespace tavi
