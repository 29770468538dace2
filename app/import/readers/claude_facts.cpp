#include "app/import/readers/claude_facts.h"

#include "app/import/model_family.h"
#include "app/import/readers/json_scanner.h"
#include "app/import/readers/reading_rules.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

using Kind = ClaudeLine::Kind;
using Run = ClaudeLine::Run;

constexpr std::string_view kNeutralTypes[] = {"attachment", "queue-operation", "last-prompt", "custom-title"};
constexpr std::string_view kWrapperTags[] = {
    "system-reminder",      "command-name",         "command-message", "command-args", "local-command-stdout",
    "local-command-stderr", "local-command-caveat", "bash-input",      "bash-stdout",  "bash-stderr"};

std::string withoutTag(std::string_view text, std::string_view tag) {
  const std::string open = '<' + std::string(tag) + '>';
  const std::string close = "</" + std::string(tag) + '>';
  std::string kept;
  for (;;) {
    const std::size_t start = text.find(open);
    const std::size_t end = start == text.npos ? start : text.find(close, start + open.size());
    if (end == text.npos) return kept.append(text);
    kept.append(text.substr(0, start));
    text.remove_prefix(end + close.size());
  }
}

bool isInterruptMarker(std::string_view text) {
  return text.starts_with("[Request interrupted by") && text.find(']') == text.size() - 1;
}

// What is known of a prompt's text. As constructed, it is that of a prompt without one, such as an image.
struct PromptText {
  Fingerprint fingerprint = kNoFingerprint;
  bool isEmpty = false;
  bool isInterruption = false;
};

// Takes what is left for the person to have typed, once the tool's own insertions are gone. Most texts need no copy.
PromptText typedPartOf(std::string_view text) {
  std::string rewritten;
  if (text.find("</") != text.npos) {
    for (const std::string_view tag : kWrapperTags) text = rewritten = withoutTag(text, tag);
  }
  const auto isVisibleAscii = [](char byte) { return byte > ' ' && byte <= '~'; };
  if (!text.empty() && !(isVisibleAscii(text.front()) && isVisibleAscii(text.back()))) {
    text = rewritten = trim(fromUtf8(text)).toStdString();
  }
  return {fingerprintOf(text), text.empty(), isInterruptMarker(text)};
}

PromptText promptText(const ClaudeLineMembers& line) {
  if (const auto text = line.content.text()) return typedPartOf(*text);
  bool isAllText = line.content.isArray();
  std::string joined;
  for (const ClaudeLineMembers::Block& block : line.blocks) {
    isAllText &= block.type == "text";
    if (const auto text = block.text.text(); text && isAllText) joined.append(*text).push_back('\n');
  }
  return isAllText ? typedPartOf(joined) : PromptText();
}

bool isHeadless(const JsonLeaf& entrypoint) {
  const std::string_view name = entrypoint.text().value_or("");
  return name.size() >= 3 && qstrnicmp(name.data(), "sdk", 3) == 0;
}

// A whole number is taken as it stands, any other rounded.
std::int64_t usageInt(const JsonLeaf& value) {
  if (!value.exists()) return 0;
  if (const auto whole = value.integer()) return std::clamp(*whole, -kMaxTokenCount, kMaxTokenCount);
  return boundedTokenCount(std::round(value.number().value_or(0)));
}

TokenCounts tokensOf(const ClaudeUsageMembers& usage) {
  return {usageInt(usage.input), usageInt(usage.output), usageInt(usage.cacheRead), usageInt(usage.cacheCreationTotal)};
}

UsageSnapshot readUsage(const ClaudeLineMembers& line) {
  const bool isSplit = line.fiveMinutes.number() || line.oneHour.number();
  UsageSnapshot snapshot{.tokens = tokensOf(line.counts),
                         .cacheCreation5m = usageInt(line.fiveMinutes),
                         .cacheCreation1h = usageInt(line.oneHour),
                         .isReported = line.usage.isObject(),
                         .sawCacheCreationTotal = isSplit || line.counts.cacheCreationTotal.number(),
                         .sawCacheCreationSplit = isSplit};
  if (snapshot.tokens.cacheCreation == 0) {
    snapshot.tokens.cacheCreation = snapshot.cacheCreation5m + snapshot.cacheCreation1h;
  }
  for (const ClaudeLineMembers::Iteration& iteration : line.iterations) {
    if (iteration.type != "advisor_message") continue;
    if (!snapshot.advisor) snapshot.advisor = std::make_unique<AdvisorUsage>();
    ++snapshot.advisor->messageCount;
    snapshot.advisor->tokens += tokensOf(iteration.counts);
    if (const auto model = usableModelName(fromUtf8(iteration.model.text().value_or("")))) {
      ++snapshot.advisor->models[*model];
    }
  }
  return snapshot;
}

// The members of a usage object that are read.
struct UsageMembers {
  JsonView input, output, cacheRead, cacheCreationTotal, cacheCreation, iterations;

  explicit UsageMembers(JsonView usage);

  ClaudeUsageMembers counts() const {
    return {JsonLeaf::of(input), JsonLeaf::of(output), JsonLeaf::of(cacheRead), JsonLeaf::of(cacheCreationTotal)};
  }
};

constexpr MemberNames<UsageMembers> kUsageNames({{"input_tokens", &UsageMembers::input},
                                                 {"output_tokens", &UsageMembers::output},
                                                 {"cache_read_input_tokens", &UsageMembers::cacheRead},
                                                 {"cache_creation_input_tokens", &UsageMembers::cacheCreationTotal},
                                                 {"cache_creation", &UsageMembers::cacheCreation},
                                                 {"iterations", &UsageMembers::iterations}});

UsageMembers::UsageMembers(JsonView usage) { kUsageNames.read(usage, *this); }

// The members of a line that are read.
struct LineMembers {
  JsonView cwd, uuid, type, isMeta, origin, message, subtype, agentId, sessionId, timestamp, requestId, entrypoint,
      isSidechain, toolUseResult, compactMetadata, isCompactSummary, interruptedByShutdown;

  explicit LineMembers(JsonView line);
};

constexpr MemberNames<LineMembers> kLineNames({{"cwd", &LineMembers::cwd},
                                               {"uuid", &LineMembers::uuid},
                                               {"type", &LineMembers::type},
                                               {"isMeta", &LineMembers::isMeta},
                                               {"origin", &LineMembers::origin},
                                               {"message", &LineMembers::message},
                                               {"subtype", &LineMembers::subtype},
                                               {"agentId", &LineMembers::agentId},
                                               {"sessionId", &LineMembers::sessionId},
                                               {"timestamp", &LineMembers::timestamp},
                                               {"requestId", &LineMembers::requestId},
                                               {"entrypoint", &LineMembers::entrypoint},
                                               {"isSidechain", &LineMembers::isSidechain},
                                               {"toolUseResult", &LineMembers::toolUseResult},
                                               {"compactMetadata", &LineMembers::compactMetadata},
                                               {"isCompactSummary", &LineMembers::isCompactSummary},
                                               {"interruptedByShutdown", &LineMembers::interruptedByShutdown}});

LineMembers::LineMembers(JsonView line) { kLineNames.read(line, *this); }

// The members of a line's message that are read.
struct MessageMembers {
  JsonView id, model, usage, content, stopReason;

  explicit MessageMembers(JsonView message);
};

constexpr MemberNames<MessageMembers> kMessageNames({{"id", &MessageMembers::id},
                                                     {"model", &MessageMembers::model},
                                                     {"usage", &MessageMembers::usage},
                                                     {"content", &MessageMembers::content},
                                                     {"stop_reason", &MessageMembers::stopReason}});

MessageMembers::MessageMembers(JsonView message) { kMessageNames.read(message, *this); }

// What the on-demand reader takes from a line, taken from the whole of it.
void takeMembers(JsonView object, ClaudeLineMembers& line) {
  line.clear();
  const LineMembers json(object);
  for (const auto& [leaf, value] : {std::pair{&line.cwd, json.cwd},
                                    {&line.uuid, json.uuid},
                                    {&line.type, json.type},
                                    {&line.isMeta, json.isMeta},
                                    {&line.subtype, json.subtype},
                                    {&line.agentId, json.agentId},
                                    {&line.sessionId, json.sessionId},
                                    {&line.timestamp, json.timestamp},
                                    {&line.requestId, json.requestId},
                                    {&line.entrypoint, json.entrypoint},
                                    {&line.isSidechain, json.isSidechain},
                                    {&line.toolUseResult, json.toolUseResult},
                                    {&line.isCompactSummary, json.isCompactSummary},
                                    {&line.interruptedByShutdown, json.interruptedByShutdown},
                                    {&line.originKind, json.origin["kind"]},
                                    {&line.compactTrigger, json.compactMetadata["trigger"]},
                                    {&line.userModified, json.toolUseResult["userModified"]}}) {
    *leaf = JsonLeaf::of(value);
  }
  const MessageMembers message(json.message);
  line.id = JsonLeaf::of(message.id);
  line.model = JsonLeaf::of(message.model);
  line.stopReason = JsonLeaf::of(message.stopReason);
  line.usage = JsonLeaf::of(message.usage);
  line.content = JsonLeaf::of(message.content);
  message.content.forEachItem([&](JsonView block) {
    line.blocks.push_back({JsonLeaf::of(block["type"]), JsonLeaf::of(block["text"]), JsonLeaf::of(block["name"]),
                           JsonLeaf::of(block["id"]), JsonLeaf::of(block["is_error"]),
                           JsonLeaf::of(block["input"]["prompt"])});
  });
  const UsageMembers usage(message.usage);
  line.counts = usage.counts();
  line.fiveMinutes = JsonLeaf::of(usage.cacheCreation["ephemeral_5m_input_tokens"]);
  line.oneHour = JsonLeaf::of(usage.cacheCreation["ephemeral_1h_input_tokens"]);
  usage.iterations.forEachItem([&](JsonView iteration) {
    line.iterations.push_back(
        {JsonLeaf::of(iteration["type"]), JsonLeaf::of(iteration["model"]), UsageMembers(iteration).counts()});
  });
}

Fingerprint requestOf(const ClaudeLineMembers& line) {
  const Fingerprint id = fingerprintOf(line.id.nonEmptyText());
  return id == kNoFingerprint ? id : id ^ (fingerprintOf(line.requestId.nonEmptyText()) << 1);
}

// Into the reply's counts where they fit, else whole into the room.
void keepUsage(UsageSnapshot usage, ClaudeFacts::Reply& reply, ClaudeFacts::Room& room) {
  const std::array<std::int64_t, 6> counts = {usage.tokens.input,         usage.tokens.output,   usage.tokens.cacheRead,
                                              usage.tokens.cacheCreation, usage.cacheCreation5m, usage.cacheCreation1h};
  const bool fits = !usage.advisor && std::ranges::all_of(counts, [](std::int64_t count) {
    return count >= std::numeric_limits<std::int32_t>::min() && count <= std::numeric_limits<std::int32_t>::max();
  });
  if (!fits) {
    reply.isKeptWhole = 1;
    reply.counts[0] = std::int32_t(room.wholeUsages.size());
    room.wholeUsages.push_back(std::move(usage));
    return;
  }
  std::ranges::transform(counts, reply.counts.begin(), [](std::int64_t count) { return std::int32_t(count); });
  reply.isReported = usage.isReported;
  reply.sawCacheCreationTotal = usage.sawCacheCreationTotal;
  reply.sawCacheCreationSplit = usage.sawCacheCreationSplit;
}

void readReply(const ClaudeLineMembers& json, ClaudeLine& line, ClaudeFacts& facts, ClaudeFacts::Room& room) {
  const auto stopReason = json.stopReason.text();
  line.kind = Kind::assistant;
  line.run = !stopReason || stopReason == "tool_use" ? Run::pending : Run::ended;
  line.detail = std::uint32_t(room.replies.size());

  ClaudeFacts::Reply reply{.request = requestOf(json), .model = facts.models.idOf(json.model.text())};
  keepUsage(readUsage(json), reply, room);
  for (const ClaudeLineMembers::Block& block : json.blocks) {
    if (block.type != "tool_use") continue;
    const auto name = block.name.text();
    ++reply.toolCallCount;
    room.toolCalls.push_back(facts.toolNames.idOf(name));
    if (const auto prompt = name == kClaudeDispatchTool ? block.prompt.text() : std::nullopt) {
      room.dispatches.push_back({fingerprintOf(block.id.text()), typedPartOf(*prompt).fingerprint});
    }
  }
  room.replies.push_back(reply);
}

void readSystemLine(const ClaudeLineMembers& json, ClaudeLine& line) {
  const JsonLeaf& subtype = json.subtype;
  line.kind = subtype == "api_error" ? Kind::apiError : Kind::system;
  if (subtype == "stop_hook_summary" || subtype == "turn_duration") line.run = Run::ended;
  if (subtype != "compact_boundary") return;
  if (json.compactTrigger == "manual") line.kind = Kind::manualCompaction;
  if (json.compactTrigger == "auto") line.kind = Kind::autoCompaction;
}

void readPrompt(const ClaudeLineMembers& json, ClaudeLine& line, ClaudeFacts::Room& room) {
  const PromptText text = promptText(json);
  const JsonLeaf& origin = json.originKind;
  const bool isFromAgent = origin == "task-notification" || origin == "peer";
  const bool isBookkeeping = json.isMeta.isTrue() || json.isCompactSummary.isTrue() || text.isEmpty;

  if (text.isInterruption) {
    line.run = json.interruptedByShutdown.isTrue() ? Run::ended : Run::interrupted;
  } else if (isFromAgent || !isBookkeeping) {
    line.run = Run::pending;
  }
  line.kind = isFromAgent || isBookkeeping || text.isInterruption ? Kind::syntheticPrompt : Kind::prompt;
  line.isHeadless = isHeadless(json.entrypoint);
  line.detail = std::uint32_t(room.promptTexts.size());
  room.promptTexts.push_back(text.fingerprint);
}

void readKnownLine(const ClaudeLineMembers& json, std::string_view type, ClaudeLine& line, ClaudeFacts& facts,
                   ClaudeFacts::Room& room) {
  bool isToolResult = json.toolUseResult.exists();
  for (const ClaudeLineMembers::Block& block : json.blocks) {
    if (block.type != "tool_result") continue;
    isToolResult = true;
    line.hasFailedToolResult |= block.isError.isTrue();
  }
  line.isUserModifiedEdit = json.userModified.isTrue();
  line.time = json.timestamp.isoTime();
  facts.workingDirectories.idOf(json.cwd.nonEmptyText());

  if (type == "assistant") {
    readReply(json, line, facts, room);
  } else if (type == "system") {
    readSystemLine(json, line);
  } else if (type != "user") {
    line.kind = Kind::neutral;
  } else if (isToolResult) {
    line.kind = Kind::toolResult;
    line.run = Run::pending;
  } else {
    readPrompt(json, line, room);
  }
}

}  // namespace

void ClaudeFacts::Room::clear() {
  lines.clear();
  replies.clear();
  wholeUsages.clear();
  toolCalls.clear();
  promptTexts.clear();
  dispatches.clear();
}

ClaudeFacts::Room& ClaudeFacts::room() {
  if (!room_) {
    ownRoom_ = std::make_unique<Room>();
    room_ = ownRoom_.get();
  }
  return *room_;
}

void ClaudeFacts::add(JsonView object) {
  if (!object.isObject()) return;
  takeMembers(object, room().members);
  add(room().members);
}

void ClaudeFacts::add(ScannedLine& line) {
  if (line.read(room().members)) {
    add(room().members);
  } else {
    add(line.whole());
  }
}

void ClaudeFacts::add(const ClaudeLineMembers& json) {
  Room& into = room();
  if (into.lines.capacity() == 0) {
    // Room for a usual transcript at once rather than a doubling at a time.
    into.lines.reserve(128);
    into.replies.reserve(64);
  }
  const auto sessionId = json.sessionId.text();
  if (!markedSessionId && unmarkedHeadLines < kHeadLines) {
    if (json.isSidechain.isTrue() || json.agentId.nonEmptyText()) {
      markedSessionId = fromUtf8(sessionId.value_or(""));
    } else {
      ++unmarkedHeadLines;
    }
  }

  ClaudeLine line{.uuid = fingerprintOf(json.uuid.text()), .sessionId = sessionIds.idOf(sessionId)};
  const std::string_view type = json.type.text().value_or("");
  if (type == "assistant" || type == "user" || type == "system" || containsValue(kNeutralTypes, type)) {
    readKnownLine(json, type, line, *this, into);
  }
  if (line.kind != Kind::unknown || line.uuid != kNoFingerprint) into.lines.push_back(line);
}

void ClaudeFacts::seal() {
  if (room_) {
    Room& from = *room_;
    storage_ = packLists(&from.pages, std::tie(lines, from.lines), std::tie(replies, from.replies),
                         std::tie(toolCalls, from.toolCalls), std::tie(promptTexts, from.promptTexts),
                         std::tie(dispatches, from.dispatches));
    wholeUsages.reserve(from.wholeUsages.size());
    std::ranges::move(from.wholeUsages, std::back_inserter(wholeUsages));
    from.clear();
    room_ = nullptr;
    ownRoom_.reset();
  }
  for (TextPool* pool : {&sessionIds, &workingDirectories, &models, &toolNames}) pool->seal();
  models.convertAll(usableModelName);
  toolNames.convertAll([](const std::optional<QString>& name) { return std::optional(sanitizeToolName(name)); });
}

const UsageSnapshot& ClaudeFacts::usageOf(const Reply& reply, UsageSnapshot& scratch) const {
  if (reply.isKeptWhole) return wholeUsages[std::size_t(reply.counts[0])];
  const auto& counts = reply.counts;
  scratch.tokens = {counts[0], counts[1], counts[2], counts[3]};
  scratch.cacheCreation5m = counts[4];
  scratch.cacheCreation1h = counts[5];
  scratch.advisor.reset();
  scratch.isReported = reply.isReported;
  scratch.sawCacheCreationTotal = reply.sawCacheCreationTotal;
  scratch.sawCacheCreationSplit = reply.sawCacheCreationSplit;
  return scratch;
}

}  // namespace tavi
