#include "app/live/transcripts/transcript_format.h"

#include "app/import/readers/codex_line.h"
#include "app/live/sessions/live_signal.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kInterruptionText[] = "[Request interrupted by user";
constexpr QStringView kExtension = u".jsonl";

bool saysInterrupted(const Json& text) { return text.as<QString>().value_or(QString()).startsWith(kInterruptionText); }

std::optional<ObservedTurn> classifyClaudeLine(std::string_view line) {
  const Json record = Json::parse(line).valueOr({});
  const auto type = record.get<QString>("type");
  if (record["isSidechain"].isTrue() || (type != u"assistant" && type != u"user")) return std::nullopt;
  if (record["isApiErrorMessage"].isTrue()) return ObservedTurn::halted;

  const Json& message = record["message"];
  if (type == u"assistant") {
    if (message.get<QString>("stop_reason") == u"end_turn") return ObservedTurn::idle;
    return std::nullopt;
  }
  if (record["isMeta"].isTrue()) return std::nullopt;
  return contentHasInterruption(message["content"]) ? ObservedTurn::halted : ObservedTurn::active;
}

std::optional<ObservedTurn> classifyCodexEvent(std::string_view text) {
  const CodexLine line = CodexLine::parse(fromUtf8(text));
  if (line.kind != CodexLineKind::read || line.type != u"event_msg") return std::nullopt;
  if (line.payloadType == u"task_started" || line.payloadType == u"turn_started") return ObservedTurn::active;
  if (line.payloadType == u"task_complete" || line.payloadType == u"turn_complete") return ObservedTurn::idle;
  if (line.payloadType == u"turn_aborted") return ObservedTurn::halted;
  return std::nullopt;
}

}  // namespace

qint64 TranscriptFormat::markerOverlap() const {
  return std::ssize(maxBy(markers, [](const TurnMarker& marker) { return marker.bytes.size(); })->bytes) - 1;
}

const TranscriptFormat& claudeCodeTranscriptFormat() {
  static const TranscriptFormat format{
      .tool = kClaudeCodeTool,
      .markers = {{R"("type":"user")", ObservedTurn::active},
                  {R"("stop_reason":"end_turn")", ObservedTurn::idle},
                  {kInterruptionText, std::nullopt},
                  {R"("isApiErrorMessage":true)", std::nullopt}},
      .classifyLine = classifyClaudeLine,
      .accepts = [](const QString& path) { return path.count(u'/') == 1 && path.endsWith(kExtension); },
      .sessionIdOf = [](const QString& path) { return baseName(path).chopped(kExtension.size()); },
      .maxDepth = 1};
  return format;
}

const TranscriptFormat& codexTranscriptFormat() {
  static const TranscriptFormat format{
      .tool = kCodexTool,
      .markers = {{R"("type":"task_started")", ObservedTurn::active},
                  {R"("type":"turn_started")", ObservedTurn::active},
                  {R"("type":"task_complete")", ObservedTurn::idle},
                  {R"("type":"turn_complete")", ObservedTurn::idle},
                  {R"("type":"turn_aborted")", ObservedTurn::halted}},
      .classifyLine = classifyCodexEvent,
      .accepts =
          [](const QString& path) { return baseName(path).startsWith(u"rollout-") && path.endsWith(kExtension); },
      .sessionIdOf = codexSessionIdOf,
      .matchByTool = true};
  return format;
}

bool contentHasInterruption(const Json& content) {
  return std::ranges::any_of(content.items(), [](const Json& item) {
    const auto type = item.get<QString>("type");
    if (type == u"text") return saysInterrupted(item["text"]);
    return type == u"tool_result" && (saysInterrupted(item["content"]) || contentHasInterruption(item["content"]));
  });
}

}  // namespace tavi
