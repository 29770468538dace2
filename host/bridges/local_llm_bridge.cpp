#include "host/bridges/local_llm_bridge.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "base/channels/local_llm.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/text.h"

namespace tavi::host {
namespace {

namespace contract = channels::local_llm;

constexpr char kLocalModelProgram[] = "korvia-tavi-local-model";

// What every reply of a model on this machine starts from, as its system turn.
constexpr char kInstructions[] =
    "You are Korvia's local privacy-first AI guide for Vext and Ostel conversations.\n"
    "Reply conversationally, reference the user's actual message content, and maintain continuity with prior turns in "
    "the prompt.\n"
    "Be grounded and concise: at most four sentences and one question, unless the user explicitly asks for more detail "
    "or a list.\n"
    "Avoid mentioning routing, Apple Intelligence, system status, or that you are an AI model unless the user "
    "explicitly asks.\n"
    "Give practical reflection and next-step guidance, but do not invent facts not present in the conversation.\n"
    "Talk the way you would to the person across a desk: short everyday words, \"you\" as the subject, no warm-up line "
    "before you get to the point. If you ask something, ask one plain question a friend would ask out loud.";

bool isSimulated() { return qgetenv("SIMULATE_APPLE_INTELLIGENCE") == "1"; }

Json modelStatus() {
  return contract::ModelStatus{.simulated = isSimulated(),
                               .reason = isSimulated() ? "simulated" : "macos_version_unsupported"};
}

ChannelError refusalOf(const QString& provider) {
  if (provider != contract::kSystemProvider) {
    return {contract::kNotImplemented, fmt("Provider {} not implemented on the macOS native bridge.", provider)};
  }
  if (isSimulated()) {
    return {contract::kSimulated, "Apple Intelligence is only simulated in this runtime", modelStatus()};
  }
  return {contract::kUnavailable, "Apple Intelligence unavailable", modelStatus()};
}

// The file itself when it lies in `offline_models`, once every link and ".." is resolved; nothing otherwise.
std::optional<QString> offlineModelFile(const QString& path) {
  const QString folder = QFileInfo(homeDirectory() + '/' + contract::kOfflineModelsFolder).canonicalFilePath();
  const QFileInfo file(QFileInfo(path).canonicalFilePath());
  if (folder.isEmpty() || path.isEmpty() || !QFileInfo(path).isAbsolute() || !file.isFile()) return std::nullopt;
  if (!file.filePath().startsWith(folder + '/')) return std::nullopt;
  return file.filePath();
}

// What the child is asked for a request of the channel, or why the request is refused.
Result<Json, ChannelError> childRequest(const Json& arguments) {
  const std::optional<contract::Generation> request = contract::generate.read(arguments);
  if (!request) return ChannelError{contract::kInvalidArgs, "Missing generate payload"};
  if (request->provider != contract::kLocalModelProvider) return refusalOf(request->provider);
  const std::optional<QString> model = offlineModelFile(request->modelPath.value_or(QString()));
  if (!model) return ChannelError{contract::kModelPathRefused, "The model file is not in offline_models"};
  return Json(JsonObject{
      {"modelPath", *model},
      {"instructions", kInstructions},
      {"prompt", request->prompt},
      {"temperature", request->temperature},
      {"maxTokens", request->maxTokens},
      {"whole", request->whole},
  });
}

}  // namespace

LocalLlmBridge::LocalLlmBridge(Messenger messenger, Clock& clock, LocalModelLimits limits)
    : localModel_(clock, QCoreApplication::applicationDirPath() + '/' + kLocalModelProgram, limits),
      channel_(std::move(messenger), contract::kName) {
  channel_.handle(contract::getAppleIntelligenceStatus, [](const Json&) { return modelStatus(); });
  channel_.handleAsync(contract::generate, [this](Json arguments) -> Task<ChannelReply> {
    const auto request = childRequest(arguments);
    if (!request) co_return request.error();
    LocalModelProcess::PieceSink onPiece;
    if (const std::optional<int> stream = arguments.get<int>("stream")) {
      onPiece = [this, stream = *stream](const QString& piece) {
        static_cast<void>(channel_.invoke(contract::replyPiece, contract::ReplyPiece{stream, piece}));
      };
    }
    const Result<QString, ChannelError> reply = co_await localModel_.generate(*request, std::move(onPiece));
    if (!reply) {
      logLine("LocalLlmBridge generate failed: {} ({})", reply.error().message, reply.error().code);
      co_return reply.error();
    }
    co_return contract::Reply{reply->trimmed()}.toJson();
  });
  channel_.handleAsync(contract::readAhead, [this](Json arguments) -> Task<ChannelReply> {
    const auto request = childRequest(arguments);
    if (!request) co_return request.error();
    const auto read = co_await localModel_.readAhead(*request);
    if (!read) co_return read.error();
    co_return Json();
  });
  channel_.on(contract::stopReadingAhead, [this](const Json&) { localModel_.stopReadingAhead(); });
  channel_.handleAsync(contract::measurePrompt, [this](Json arguments) -> Task<ChannelReply> {
    const auto request = childRequest(arguments);
    if (!request) co_return request.error();
    const auto measured = co_await localModel_.measure(*request);
    if (!measured) co_return measured.error();
    co_return measured->toJson();
  });
}

}  // namespace tavi::host
