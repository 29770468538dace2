#pragma once

#include "base/channel.h"

// one.korvia.app/local_llm: the language models on this machine, the system's own and the one that the coach downloads.
namespace tavi::channels::local_llm {

inline constexpr char kName[] = "one.korvia.app/local_llm";

// The providers that the host serves: the system's model, and a model file that the App names in "modelPath", which
// must lie in the folder `kOfflineModelsFolder` of the app's home.
inline constexpr char kSystemProvider[] = "appleIntelligence";
inline constexpr char kLocalModelProvider[] = "qwenLocal";
inline constexpr char kOfflineModelsFolder[] = "offline_models";

// Error codes of `generate`.
inline constexpr char kInvalidArgs[] = "INVALID_ARGS";
inline constexpr char kNotImplemented[] = "NOT_IMPLEMENTED";
inline constexpr char kSimulated[] = "APPLE_INTELLIGENCE_SIMULATED";
inline constexpr char kUnavailable[] = "APPLE_INTELLIGENCE_UNAVAILABLE";
// Those of the downloaded model, which runs in a child process of the host.
inline constexpr char kModelPathRefused[] = "LOCAL_MODEL_PATH_REFUSED";  // Not a file in the folder.
inline constexpr char kModelUnavailable[] = "LOCAL_MODEL_UNAVAILABLE";   // Its process could not start.
inline constexpr char kModelCrashed[] = "LOCAL_MODEL_CRASHED";           // Its process ended before it answered.
inline constexpr char kModelTimeout[] = "LOCAL_MODEL_TIMEOUT";           // Ended for answering too late.
inline constexpr char kModelLoadFailed[] = "LOCAL_MODEL_LOAD_FAILED";    // The file is no model that loads.
inline constexpr char kPromptTooLong[] = "LOCAL_MODEL_PROMPT_TOO_LONG";  // It and the reply exceed the context.
inline constexpr char kGenerationFailed[] = "LOCAL_MODEL_GENERATION_FAILED";

struct ModelStatus {
  bool available = false;
  bool osSupported = false;
  bool deviceEligible = false;
  bool simulated = false;
  QString reason;  // Why it is not available.

  Json toJson() const {
    return JsonObject{{"available", available},
                      {"osSupported", osSupported},
                      {"deviceEligible", deviceEligible},
                      {"simulated", simulated},
                      {"reason", reason}};
  }
  static ModelStatus fromJson(const Json& json) {
    return {.available = json["available"].isTrue(),
            .osSupported = json["osSupported"].isTrue(),
            .deviceEligible = json["deviceEligible"].isTrue(),
            .simulated = json["simulated"].isTrue(),
            .reason = json["reason"].isAbsent() ? "unknown" : json["reason"].toText()};
  }

  bool operator==(const ModelStatus&) const = default;
};

// How many tokens a prompt takes in the downloaded model, beside the most it may take and still leave room for the
// reply's tokens in the model's context.
struct PromptMeasure {
  int promptTokens = 0;
  int promptLimit = 0;

  bool fits() const { return promptTokens <= promptLimit; }
  Json toJson() const { return JsonObject{{"promptTokens", promptTokens}, {"promptLimit", promptLimit}}; }
  static PromptMeasure fromJson(const Json& json) {
    return {.promptTokens = json.get("promptTokens", 0), .promptLimit = json.get("promptLimit", 0)};
  }
};

inline constexpr double kDefaultTemperature = 0.7;
inline constexpr int kDefaultMaxTokens = 220;

// What the host is asked to write: missing members take their defaults.
struct Generation {
  QString provider;                  // `kSystemProvider` or `kLocalModelProvider`.
  std::optional<QString> modelPath;  // Only for the downloaded model.
  QString prompt;
  double temperature = kDefaultTemperature;
  int maxTokens = kDefaultMaxTokens;
  // With it, a host that can hands each piece of the reply to the App as it is written, in `replyPiece` calls that
  // carry this number, before it answers with the whole.
  std::optional<int> stream;
  // For `readAhead`: the prompt is a later request's whole, not the start of one.
  bool whole = false;

  Json toJson() const {
    return JsonObject{{"provider", provider},
                      {"modelPath", omitIfNull(modelPath)},
                      {"prompt", prompt},
                      {"temperature", temperature},
                      {"maxTokens", maxTokens},
                      {"stream", omitIfNull(stream)},
                      {"whole", onlyIf(whole, true)}};
  }
  // Nothing for anything but an object.
  static std::optional<Generation> fromJson(const Json& json) {
    if (!json.isObject()) return std::nullopt;
    return Generation{.provider = json.get("provider", QString()),
                      .modelPath = json.get<QString>("modelPath"),
                      .prompt = json.get("prompt", QString()),
                      .temperature = json.get("temperature", kDefaultTemperature),
                      .maxTokens = json.get("maxTokens", kDefaultMaxTokens),
                      .stream = json.get<int>("stream"),
                      .whole = json.get("whole", false)};
  }

  bool operator==(const Generation&) const = default;
};

// A piece of a reply that the host is still writing, untrimmed: a stream's pieces, in order, make the reply before
// it is trimmed.
struct ReplyPiece {
  int stream = 0;  // The generation's `stream`.
  QString text;

  Json toJson() const { return JsonObject{{"stream", stream}, {"text", text}}; }
  static std::optional<ReplyPiece> fromJson(const Json& json) {
    const std::optional<int> stream = json.get<int>("stream");
    const std::optional<QString> text = json.get<QString>("text");
    if (!stream || !text) return std::nullopt;
    return ReplyPiece{*stream, *text};
  }

  bool operator==(const ReplyPiece&) const = default;
};

// What the host wrote: the reply's text, trimmed, as a JSON string.
struct Reply {
  QString text;

  Json toJson() const { return text; }
  static std::optional<Reply> fromJson(const Json& json) {
    if (!json.isString()) return std::nullopt;
    return Reply{json.toText()};
  }
};

// App to host. A refusal of `generate` carries one of the error codes above, and the ModelStatus as its details.
inline constexpr ChannelMethod<void, ModelStatus> getAppleIntelligenceStatus{"getAppleIntelligenceStatus"};
inline constexpr ChannelMethod<Generation, Reply> generate{"generate"};
// The same request as `generate`'s, measured and not run; only for the downloaded model.
inline constexpr ChannelMethod<Generation, PromptMeasure> measurePrompt{"measurePrompt"};
// The start of a prompt that a later request's will start with, as far as it is known before the user's message, or
// with `whole` the prompt that the message as it stands would send: the host's model reads it now, while the user
// writes, and the request then reads only the rest. A later request that only measures, or that would read the same
// prompt, waits for it; any other ends it where it is, keeping what it read. Nothing is written; only for the
// downloaded model.
inline constexpr ChannelMethod<Generation> readAhead{"readAhead"};
// Ends the read-ahead under way where it is, keeping what it read, and leaves out those that wait: the user writes on.
inline constexpr ChannelMethod<> stopReadingAhead{"stopReadingAhead"};
// Host to App: a piece of a streamed reply, while `generate` is still to answer.
inline constexpr ChannelMethod<ReplyPiece> replyPiece{"replyPiece"};

}  // namespace tavi::channels::local_llm
