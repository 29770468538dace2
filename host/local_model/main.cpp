// The child process that runs the coach's downloaded model. It reads one JSON request a line from its standard input,
// answers each with one JSON line on its standard output, {"text": …} or {"error": {"code": …, "message": …}}, and
// ends at the end of its input. A request marked "measure" is answered with the size of its prompt in tokens,
// {"promptTokens": …, "promptLimit": …}, and nothing is written. A request marked "stream" has each piece of its reply
// written as it comes, {"piece": …} a line, before the whole. A request marked "readAhead" has its prompt, the start of
// a user turn to come, read into the model's context and is answered with the tokens read, {"read": …}: a request whose
// prompt starts with it then reads only the rest. The model stays loaded between requests.

#include <cstdio>
#include <iostream>
#include <string>

#include "base/channels/local_llm.h"
#include "host/local_model/local_model_runtime.h"

using namespace tavi;
using namespace tavi::host;

namespace {

void writeLine(const Json& json) {
  const QByteArray line = json.dump() + '\n';
  std::fwrite(line.constData(), 1, line.size(), stdout);
  std::fflush(stdout);
}

Json errorReply(const QString& code, const QString& message) {
  return JsonObject{{"error", JsonObject{{"code", code}, {"message", message}}}};
}

Json answer(LocalModelRuntime& runtime, const std::string& line) {
  const Result<Json> json = Json::parse(std::string_view(line));
  if (!json || !json->isObject())
    return errorReply(channels::local_llm::kInvalidArgs, "The request is not a JSON object");
  const Result<GenerationRequest> request = GenerationRequest::fromJson(*json);
  if (!request) return errorReply(channels::local_llm::kInvalidArgs, request.error().message);
  if (request->measureOnly) {
    const auto measured = runtime.measure(*request);
    if (!measured) return errorReply(measured.error().code, measured.error().message);
    return measured->toJson();
  }
  if (request->readAheadOnly) {
    const auto read = runtime.readAhead(*request);
    if (!read) return errorReply(read.error().code, read.error().message);
    return JsonObject{{"read", *read}};
  }
  LocalModelRuntime::PieceSink onPiece;
  if (request->stream) onPiece = [](const QString& piece) { writeLine(JsonObject{{"piece", piece}}); };
  const auto reply = runtime.generate(*request, onPiece);
  if (!reply) return errorReply(reply.error().code, reply.error().message);
  return JsonObject{{"text", *reply}};
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  LocalModelRuntime runtime;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty()) writeLine(answer(runtime, line));
  }
  return 0;
}
