// Gives the same bytes to every reader of the agents' JSON, and loads what they write. Run it by hand:
//
//   scripts/sandbox build/check/bin/history_readers_fuzz -dict=app/import/readers/history_readers.dict CORPUS_FOLDER

#include <QFile>

#include "app/import/readers/claude_reader.h"
#include "app/import/readers/codex_line.h"
#include "app/import/readers/codex_reader.h"
#include "app/import/readers/vscode_reader.h"
#include "app/import/run/project_rollup.h"
#include "app/import/testing/agent_home.h"
#include "base/json_writer.h"
#include "base/testing/scratch.h"

namespace tavi {
namespace {

// Whatever a reader writes must load, and its events must survive staging.
void check(const Json& session, const SessionEvents& events) {
  static_cast<void>(HistoricalSession::fromJson(*Json::parse(session.dump()), "any"));
  for (const ImportEvent& event : ImportEvents{{events}}.expanded()) ImportEvent::fromJson(event.toJson("key"));
}

void checkTallies(const auto& tallies) {
  for (const auto& tally : tallies) {
    const ActiveSpans spans = buildActiveSpans(tally.marks);
    std::string session;
    JsonWriter out(session);
    tally.writeJson(out, spans, "digest");
    check(*Json::parse(session), tally.toEvents(spans));
    const std::vector<ProjectRollupInput> sessions{{tally.projectLabel, "digest", 1, tally.promptTimes, spans}};
    rollUpProjects(sessions);
    interleaveOfSessions(sessions);
  }
}

void readEverywhere(const QByteArray& bytes) {
  requireSandbox();
  const StoreLocations locations = StoreLocations::standard();
  ReadContext context({.threads = 1, .sliceBytes = 512});

  for (const char* name : {"p/a.jsonl", "p/b.jsonl", "p/a/subagents/c.jsonl"}) writeClaudeFile(name, bytes);
  checkTallies(*readClaudeTranscripts(locations.claudeProjectRoots.first(), context));

  const QString plain = writeCodexFile("sessions/a.jsonl", bytes);
  writeCodexFile("sessions/b.jsonl.zst", bytes);
  QFile::remove(plain + ".raw.jsonl.zst");
  QFile::copy(plain, plain + ".raw.jsonl.zst");
  checkTallies(readCodexRollouts(locations.storeRoots(HistoryStore::codex), context).sessions);
  CodexLine::parse(QString::fromUtf8(bytes));

  for (const char* name : {"workspaceStorage/w/workspace.json", "workspaceStorage/w/chatSessions/a.json",
                           "workspaceStorage/w/chatSessions/b.jsonl", "History/h/entries.json"}) {
    writeVsCodeFile(name, bytes);
  }
  const auto edits = *readEditHistory(locations.existingRoots(HistoryStore::vsCode), context);
  for (const EditDayTally& day : edits.days) check(day.toJson(), day.toEvents());
  for (const auto& chat : *collectChatSessions(edits.userFolders, context)) check(chat.toJson(), chat.toEvents());

  ImportedHistory({HistoryExtraction::parse(bytes.toStdString(), "any")}).window();
}

}  // namespace
}  // namespace tavi

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavi::readEverywhere(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}
