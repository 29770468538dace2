#include "app/import/readers/codex_facts.h"

#include "app/import/readers/codex_line.h"
#include "app/import/readers/json_scanner.h"
#include "app/import/readers/reading_rules.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

using Kind = CodexFacts::Kind;
using Line = CodexFacts::Line;

constexpr std::string_view kToolCalls[] = {"function_call",   "custom_tool_call", "local_shell_call",
                                           "web_search_call", "tool_search_call", "image_generation_call"};
constexpr std::string_view kToolOutputs[] = {"function_call_output", "custom_tool_call_output", "tool_search_output"};

std::optional<QString> toText(std::optional<std::string_view> bytes) {
  return bytes ? std::optional(fromUtf8(*bytes)) : std::nullopt;
}

std::int64_t jsonIntOrZero(const JsonLeaf& value) {
  if (!value.exists()) return 0;
  if (const auto whole = value.integer()) return std::clamp(*whole, -kMaxTokenCount, kMaxTokenCount);
  return boundedTokenCount(value.number().value_or(0));
}

template <class Detail>
Line lineWith(Kind kind, std::vector<Detail>& details, Detail detail) {
  details.push_back(detail);
  return {.kind = kind, .detail = std::uint32_t(details.size() - 1)};
}

CodexThreadMeta readMeta(JsonView payload) {
  const JsonView subagent = payload["source"]["subagent"];
  const JsonView historyBase = payload["history_base"];
  CodexThreadMeta meta{
      .id = toText(payload["id"].nonEmptyText()),
      .forkedFromId = toText(payload["forked_from_id"].nonEmptyText()),
      .isSubagent = subagent.exists() || payload["thread_source"] == "subagent",
      .paginatedHistory = payload["history_mode"] == "paginated" && !historyBase.isNull() && historyBase != "",
      .cwd = toText(payload["cwd"].text()),
      .cliVersion = toText(payload["cli_version"].text()),
      .gitBranch = toText(payload["git"]["branch"].text())};
  if (meta.isSubagent) {
    const JsonView spawn = subagent["thread_spawn"].isObject() ? subagent["thread_spawn"] : payload["thread_spawn"];
    const auto parent = payload["parent_thread_id"].nonEmptyText();
    meta.parentThreadId = toText(parent ? parent : spawn["parent_thread_id"].nonEmptyText());
  }
  return meta;
}

CodexFacts::Usage readTokenCount(const CodexLineMembers& line) {
  CodexFacts::Usage usage{.lastInput = jsonIntOrZero(line.lastInput),
                          .contextWindow = jsonIntOrZero(line.infoContextWindow)};
  if (line.totals.isObject()) {
    usage.totals = {jsonIntOrZero(line.totalInput), jsonIntOrZero(line.totalOutput),
                    jsonIntOrZero(line.totalCachedInput)};
  }
  return usage;
}

// The first 13 bytes of the text tell as much as the whole: once two digits of the exit code are seen, it is not "0"
// whatever follows.
bool isFailedToolOutput(const CodexLineMembers& line) {
  if (line.success.boolean() == false || line.outputSuccess.boolean() == false) return true;
  constexpr std::string_view kExitCode = "Exit code: ";
  std::string_view text = (line.output.isObject() ? line.outputContent : line.output).text().value_or("");
  if (!text.starts_with(kExitCode)) return false;
  text.remove_prefix(kExitCode.size());
  const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
  return !digits.empty() && digits != "0";
}

Line readEventMessage(std::string_view type, const CodexLineMembers& line, CodexFacts::Room& room) {
  if (type == "token_count") return lineWith(Kind::usage, room.usages, readTokenCount(line));
  if (type == "task_started" || type == "turn_started") {
    return lineWith(Kind::usage, room.usages, {.contextWindow = jsonIntOrZero(line.contextWindow)});
  }
  if (type == "task_complete" || type == "turn_complete") {
    return lineWith(Kind::turnEnd, room.turnLengths, milliseconds(jsonIntOrZero(line.durationMs)));
  }
  if (type == "user_message" && line.kind.text().value_or("plain") == "plain") return {.kind = Kind::prompt};
  if (type == "context_compacted") return {.kind = Kind::contextCompacted};
  return {.kind = type == "error" ? Kind::error : Kind::other};
}

Line readResponseItem(std::string_view type, const CodexLineMembers& line, CodexFacts& facts) {
  if (containsValue(kToolCalls, type)) {
    return {.kind = Kind::toolCall, .detail = facts.toolNames.idOf(line.name.text().value_or(type))};
  }
  if (containsValue(kToolOutputs, type)) {
    return {.kind = isFailedToolOutput(line) ? Kind::failedToolOutput : Kind::toolOutput};
  }
  return {.kind = type == "message" && line.role == "assistant" ? Kind::assistantMessage : Kind::other};
}

// A thread's meta is read from the whole line.
Line readKnownLine(std::string_view type, const CodexLineMembers& line, JsonView payload, CodexFacts& facts,
                   CodexFacts::Room& room) {
  const auto payloadType = line.payloadType.text();
  if (type == "response_item") return readResponseItem(*payloadType, line, facts);
  if (type == "event_msg") return readEventMessage(*payloadType, line, room);
  if (type == "turn_context") {
    return lineWith(Kind::turnContext, room.turnContexts,
                    {facts.texts.idOf(line.cwd.text()), facts.texts.idOf(line.model.nonEmptyText())});
  }
  if (type == "compacted") return {.kind = Kind::compacted};
  if (!facts.meta) facts.meta = readMeta(payload);
  return {.kind = Kind::sessionMeta};
}

// The members of a line that are read.
struct LineMembers {
  JsonView type, payload, timestamp;

  explicit LineMembers(JsonView line);
};

constexpr MemberNames<LineMembers> kLineNames({{"type", &LineMembers::type},
                                               {"payload", &LineMembers::payload},
                                               {"timestamp", &LineMembers::timestamp}});

LineMembers::LineMembers(JsonView line) { kLineNames.read(line, *this); }

// What the on-demand reader takes from a line, taken from the whole of it.
CodexLineMembers membersOf(const LineMembers& json) {
  const JsonView payload = json.payload;
  const JsonView output = payload["output"];
  const JsonView info = payload["info"];
  const JsonView totals = info["total_token_usage"];
  const auto leaf = [](JsonView value) { return JsonLeaf::of(value); };
  return {.type = leaf(json.type),
          .timestamp = leaf(json.timestamp),
          .payload = leaf(payload),
          .payloadType = leaf(payload["type"]),
          .name = leaf(payload["name"]),
          .role = leaf(payload["role"]),
          .kind = leaf(payload["kind"]),
          .success = leaf(payload["success"]),
          .output = leaf(output),
          .cwd = leaf(payload["cwd"]),
          .model = leaf(payload["model"]),
          .contextWindow = leaf(payload["model_context_window"]),
          .durationMs = leaf(payload["duration_ms"]),
          .outputSuccess = leaf(output["success"]),
          .outputContent = leaf(output["content"]),
          .info = leaf(info),
          .lastInput = leaf(info["last_token_usage"]["input_tokens"]),
          .infoContextWindow = leaf(info["model_context_window"]),
          .totals = leaf(totals),
          .totalInput = leaf(totals["input_tokens"]),
          .totalOutput = leaf(totals["output_tokens"]),
          .totalCachedInput = leaf(totals["cached_input_tokens"])};
}

}  // namespace

void CodexFacts::Room::clear() {
  lines.clear();
  turnContexts.clear();
  usages.clear();
  turnLengths.clear();
}

CodexFacts::Room& CodexFacts::room() {
  if (!room_) {
    ownRoom_ = std::make_unique<Room>();
    room_ = ownRoom_.get();
  }
  return *room_;
}

void CodexFacts::add(JsonView json) {
  const LineMembers members(json);
  add(membersOf(members), members.payload);
}

void CodexFacts::add(ScannedLine& line) {
  CodexLineMembers members;
  if (line.read(members)) {
    add(members, JsonView());
  } else {
    add(line.whole());
  }
}

void CodexFacts::add(const CodexLineMembers& line, JsonView payload) {
  const auto type = line.type.text();
  switch (classifyCodexLine(type, line.payloadType.text())) {
    case CodexLineKind::read: {
      Room& into = room();
      into.lines.emplace_back(readKnownLine(*type, line, payload, *this, into)).time = line.timestamp.isoTime();
      break;
    }
    case CodexLineKind::meta: ++metaLines; break;
    case CodexLineKind::unknown: ++unknownLines; break;
    case CodexLineKind::unparsed: ++unparsedLines; break;
  }
}

void CodexFacts::seal() {
  if (room_) {
    Room& from = *room_;
    storage_ = packLists(&from.pages, std::tie(lines, from.lines), std::tie(turnContexts, from.turnContexts),
                         std::tie(usages, from.usages), std::tie(turnLengths, from.turnLengths));
    from.clear();
    room_ = nullptr;
    ownRoom_.reset();
  }
  texts.seal();
  toolNames.seal();
  toolNames.convertAll([](const std::optional<QString>& name) { return std::optional(sanitizeToolName(name)); });
}

}  // namespace tavi
