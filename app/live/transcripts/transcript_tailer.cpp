#include "app/live/transcripts/transcript_tailer.h"

#include <QFile>

#include "app/live/transcripts/transcript_format.h"
#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr Duration kQuietMinimum = 5s;
constexpr Duration kLookupRetry = 30s;
constexpr std::int64_t kTailBytes = 64 * 1024;

// Nothing for a record that is no part of the main conversation.
std::optional<TranscriptEnding> endingOf(const Json& record) {
  if (!record.isObject()) return TranscriptEnding::none;
  const auto type = record.get<QString>("type");
  if ((type != u"user" && type != u"assistant") || record["isSidechain"].isTrue()) return std::nullopt;
  if (record["isApiErrorMessage"].isTrue()) return TranscriptEnding::halted;

  const Json& content = record["message"]["content"];
  if (type == u"user") return contentHasInterruption(content) ? TranscriptEnding::halted : TranscriptEnding::none;
  const auto isToolUse = [](const Json& item) { return item.get<QString>("type") == u"tool_use"; };
  return std::ranges::any_of(content.items(), isToolUse) ? TranscriptEnding::toolRunning : TranscriptEnding::none;
}

}  // namespace

TranscriptEnding classifyTranscriptTail(const QByteArray& bytes, bool wholeFile) {
  const QList<QByteArray> lines = bytes.split('\n');
  // What follows the last line end is still being written.
  for (qsizetype index = lines.size() - 2; index >= (wholeFile ? 0 : 1); --index) {
    if (lines[index].trimmed().isEmpty()) continue;
    if (const auto ending = endingOf(Json::parse(lines[index]).valueOr({}))) return *ending;
  }
  return TranscriptEnding::none;
}

void TranscriptTailer::noteSignal(const LiveSignal& signal, DateTime now) {
  if (signal.tool != kClaudeCodeTool) return;
  const QString key = liveSessionKey(signal);
  const auto found = candidates_.find(key);
  if (found != candidates_.end()) byLastEvent_.erase({found->second.lastEventAt, key});
  if (signal.event == LiveEvent::stop || signal.event == LiveEvent::halted) {
    if (found != candidates_.end()) candidates_.erase(found);
    return;
  }
  InterruptCandidate& candidate = found != candidates_.end() ? found->second : candidates_[key];
  if (candidate.sessionId != signal.session) candidate = {.sessionId = signal.session, .pid = signal.pid};
  candidate.lastEventAt = now;
  byLastEvent_.emplace(now, key);
  if (candidates_.size() > kMaxCandidates) {
    candidates_.erase(byLastEvent_.begin()->second);
    byLastEvent_.erase(byLastEvent_.begin());
  }
}

std::vector<LiveSignal> TranscriptTailer::poll(DateTime now) {
  std::vector<LiveSignal> halts;
  // Oldest first: those given up, then those quiet long enough to look at, up to the first that is not.
  for (auto entry = byLastEvent_.begin(); entry != byLastEvent_.end();) {
    const Duration age = now - entry->first;
    if (age < kQuietMinimum) break;
    const auto found = candidates_.find(entry->second);
    InterruptCandidate& candidate = found->second;
    const bool givenUp = age > kSilenceLimit;
    const bool halted = !givenUp && hasHalted(candidate, now);
    if (halted) {
      halts.push_back(
          {.tool = kClaudeCodeTool, .session = candidate.sessionId, .event = LiveEvent::halted, .pid = candidate.pid});
    }
    if (!givenUp && !halted) {
      ++entry;
      continue;
    }
    candidates_.erase(found);
    entry = byLastEvent_.erase(entry);
  }
  return halts;
}

bool TranscriptTailer::hasHalted(InterruptCandidate& candidate, DateTime now) const {
  if (!candidate.path && (!candidate.lookedUpAt || now - *candidate.lookedUpAt >= kLookupRetry)) {
    candidate.lookedUpAt = now;
    candidate.path = findTranscript(candidate.sessionId);
  }
  const auto status = candidate.path ? fileStatus(*candidate.path) : std::nullopt;
  if (!status || status->kind != FileStatus::Kind::file || status->size == candidate.lastSize) return false;

  QFile file(*candidate.path);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(std::max<std::int64_t>(0, status->size - kTailBytes))) return false;
  candidate.lastSize = status->size;
  return classifyTranscriptTail(file.read(kTailBytes), status->size <= kTailBytes) == TranscriptEnding::halted;
}

std::optional<QString> TranscriptTailer::findTranscript(const QString& sessionId) const {
  // The id comes from the socket and becomes part of a path.
  static const QRegularExpression uuid(R"(\A[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\z)");
  if (!uuid.match(sessionId).hasMatch()) return std::nullopt;
  for (const QString& project : listFolder(projectsDirectory_).valueOr({}))
    if (QString path = fmt("{}/{}/{}.jsonl", projectsDirectory_, project, sessionId); fileExists(path)) return path;
  return std::nullopt;
}

}  // namespace tavi
