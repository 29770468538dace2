// The child process that runs the coach's downloaded model. It reads one JSON request a line from its standard input,
// answers each with one JSON line on its standard output, {"text": …} or {"error": {"code": …, "message": …}}, and
// ends at the end of its input. A request marked "measure" is answered with the size of its prompt in tokens,
// {"promptTokens": …, "promptLimit": …}, and nothing is written. A request marked "stream" has each piece of its reply
// written as it comes, {"piece": …} a line, before the whole. A request marked "readAhead" has its prompt, the start of
// a user turn to come or with "whole" a later request's whole prompt, read into the model's context and is answered
// with the tokens read, {"read": …}: a request whose prompt starts with it then reads only the rest. A read-ahead ends
// early, keeping what it read, as soon as another line comes: a request, or an empty line, which asks for nothing else
// and is not answered. The model stays loaded between requests.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

// The lines of the standard input, read on a thread of their own, so that a read-ahead can tell that one waits.
class Lines {
 public:
  Lines() : reader_([this] { readAll(); }) {}
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;
  // The reader ends at the end of the input, which is where the lines run out.
  ~Lines() { reader_.join(); }

  // The next line, once there is one; nothing at the end of the input.
  std::optional<std::string> next() {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !lines_.empty() || ended_; });
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    waiting_ = !lines_.empty();
    return line;
  }
  // Whether a line has come that `next` has not handed on yet.
  bool waiting() const { return waiting_; }

 private:
  void readAll() {
    for (std::string line; std::getline(std::cin, line);) {
      const std::scoped_lock lock(mutex_);
      lines_.push_back(std::move(line));
      waiting_ = true;
      arrived_.notify_one();
    }
    const std::scoped_lock lock(mutex_);
    ended_ = true;
    arrived_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> lines_;
  bool ended_ = false;
  std::atomic<bool> waiting_ = false;
  std::thread reader_;  // Last, for it uses the others.
};

Json answer(LocalModelRuntime& runtime, const std::string& line, const Lines& lines) {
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
    const auto read = runtime.readAhead(*request, [&lines] { return lines.waiting(); });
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
  Lines lines;
  while (const std::optional<std::string> line = lines.next()) {
    if (!line->empty()) writeLine(answer(runtime, *line, lines));
  }
  return 0;
}
