#include "app/live/sessions/live_signal.h"

#include "base/json.h"

namespace tavi {
namespace {

constexpr Duration kBackgroundLimit = 1h;
constexpr Duration kLongestRateLimit = 6h + 1min;
constexpr Duration kResumeGrace = 3min;

constexpr auto kEvents = enumTable<LiveEvent>({
    {LiveEvent::promptSubmitted, "prompt_submitted"},
    {LiveEvent::toolCall, "tool_call"},
    {LiveEvent::compaction, "compaction"},
    {LiveEvent::toolFailure, "tool_failure"},
    {LiveEvent::stop, "stop"},
    {LiveEvent::awaiting, "awaiting"},
    {LiveEvent::halted, "halted"},
});

constexpr auto kAwaitKinds = enumTable<AwaitKind>(
    {{AwaitKind::permission, "permission"}, {AwaitKind::question, "question"}, {AwaitKind::form, "form"}});

std::optional<std::int64_t> integerFrom(const Json& value, std::int64_t least) {
  return value.isInt() && value.as<std::int64_t>() >= least ? value.as<std::int64_t>() : std::nullopt;
}

// A hook that found its agent by a way this version does not know may have found the wrong process.
void readProcess(const Json& json, LiveSignal& signal) {
  const Json& match = json["pidMatch"];
  const auto marker = json.get<QString>("pidMarker");
  const bool byKnownPackage =
      match.as<QString>() == u"path" && (marker == u"@anthropic-ai/claude-code" || marker == u"@google/gemini-cli");
  if (match.isNull() || byKnownPackage) signal.pid = integerFrom(json["pid"], 2);
  if (signal.pid && byKnownPackage) signal.pidMarker = marker;
}

}  // namespace

std::optional<LiveSignal> LiveSignal::parse(std::string_view line) {
  const Json json = Json::parse(line).valueOr({});
  const auto event = kEvents.fromId(json.get<QString>("event"));
  if (!event) return std::nullopt;

  LiveSignal signal{.tool = json.get<QString>("tool", {}),
                    .session = json.get<QString>("session", {}),
                    .event = *event,
                    .sizeBucket = json.get<QString>("sizeBucket"),
                    .queued = json.get<bool>("queued"),
                    .hookSet = integerFrom(json["hookSet"], 1),
                    .viaPlugin = json["viaPlugin"].isTrue(),
                    .awaitKind = kAwaitKinds.fromId(json.get<QString>("awaitKind"))};
  if (signal.tool.isEmpty() || signal.session.isEmpty()) return std::nullopt;
  if (signal.tool.size() > kLongestToolId || signal.session.size() > kLongestSessionId ||
      signal.sizeBucket.value_or(QString()).size() > kLongestSizeBucket)
    return std::nullopt;
  if (const auto tasks = json.get<std::int64_t>("backgroundTasks"))
    signal.backgroundTasks = std::max<std::int64_t>(*tasks, 0);
  readProcess(json, signal);

  if (event == LiveEvent::halted) signal.errorKind = kHaltKinds.fromId(json.get<QString>("errorKind"));
  if (const auto resumesAt = json.get<double>("resumesAt"); signal.errorKind == HaltKind::rateLimit && resumesAt > 0) {
    signal.resumesAt = DateTime::tryFromMilliseconds(roundToInt64(*resumesAt * 1000));
    if (!signal.resumesAt) return std::nullopt;
  }
  return signal;
}

std::optional<AgentProcessRef> LiveSignal::process() const {
  if (!pid) return std::nullopt;
  return AgentProcessRef{*pid, pidMarker};
}

bool LiveSignal::endsTurn() const { return event == LiveEvent::stop && backgroundTasks.value_or(0) == 0; }

std::optional<DateTime> LiveSignal::backgroundUntil(DateTime now) const {
  if (event != LiveEvent::stop || endsTurn()) return std::nullopt;
  return now + kBackgroundLimit;
}

std::optional<DateTime> LiveSignal::holdUntil(DateTime now) const {
  if (!resumesAt || *resumesAt <= now || *resumesAt > now + kLongestRateLimit) return std::nullopt;
  return *resumesAt + kResumeGrace;
}

QString compositeSessionKey(const QString& tool, const QString& session) { return tool + u'/' + session; }

QString liveSessionKey(const LiveSignal& signal) {
  return compositeSessionKey(signal.tool, signal.pid ? "pid:" + QString::number(*signal.pid) : signal.session);
}

}  // namespace tavi
