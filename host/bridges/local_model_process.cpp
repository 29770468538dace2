#include "host/bridges/local_model_process.h"

#include <QProcess>

#include "base/channels/local_llm.h"
#include "base/log.h"

namespace tavi::host {
namespace {

namespace contract = channels::local_llm;

ChannelError replyError(const char* code, const char* message) { return {code, message}; }

// Whether a request that comes while the child reads `ahead` ahead waits for it rather than ends it: a measure, which
// leaves the model's context as it is, or one that would read all that it reads, of the same model and instructions.
bool goesOnFrom(const Json& ahead, const Json& request) {
  if (request["measure"].isTrue()) return true;
  if (request["modelPath"] != ahead["modelPath"] || request["instructions"] != ahead["instructions"]) return false;
  const QString read = ahead.get("prompt", QString());
  const QString prompt = request.get("prompt", QString());
  return ahead["whole"].isTrue() ? prompt == read : prompt.startsWith(read);
}

}  // namespace

// A request that waits for its turn. Should its task end before it resumes, the turn goes on to the next.
struct LocalModelProcess::Waiting {
  ~Waiting() {
    if (resumed) return;
    if (ticket->isSettled()) {
      owner->passTurn();
    } else {
      std::erase(owner->queue_, ticket);
    }
  }

  LocalModelProcess* owner;
  std::shared_ptr<Promise<>> ticket = std::make_shared<Promise<>>();
  bool resumed = false;
};

LocalModelProcess::LocalModelProcess(Clock& clock, QString program, LocalModelLimits limits)
    : clock_(clock), program_(std::move(program)), limits_(limits), processes_(std::make_unique<QObject>()) {}

LocalModelProcess::~LocalModelProcess() {
  stop();
  for (QProcess* const ended : processes_->findChildren<QProcess*>()) ended->waitForFinished();
}

qint64 LocalModelProcess::processId() const { return process_ ? process_->processId() : 0; }

Task<Subscription> LocalModelProcess::takeTurn(const Json& request) {
  if (busy_) {
    if (readingAhead_ && !goesOnFrom(*readingAhead_, request)) stopReadingAhead();
    Waiting waiting{this};
    queue_.push_back(waiting.ticket);
    co_await waiting.ticket->future();
    waiting.resumed = true;
  }
  busy_ = true;
  co_return Subscription([this] { passTurn(); });
}

void LocalModelProcess::passTurn() {
  if (queue_.empty()) {
    busy_ = false;
    return;
  }
  const std::shared_ptr<Promise<>> next = queue_.front();
  queue_.pop_front();
  next->resolve();
}

Task<Result<QString, ChannelError>> LocalModelProcess::generate(Json request, PieceSink onPiece) {
  if (onPiece) {
    JsonObject streamed = request.members();
    streamed.set("stream", true);
    request = std::move(streamed);
  }
  const Reply reply = co_await ask(std::move(request), std::move(onPiece));
  if (!reply) co_return reply.error();
  if (const auto text = reply->get<QString>("text")) co_return *text;
  co_return replyError(contract::kGenerationFailed, "The local model's answer could not be read");
}

Task<Result<contract::PromptMeasure, ChannelError>> LocalModelProcess::measure(Json request) {
  JsonObject measured = request.members();
  measured.set("measure", true);
  const Reply reply = co_await ask(std::move(measured));
  if (!reply) co_return reply.error();
  if (!(*reply)["promptTokens"].isNumber())
    co_return replyError(contract::kGenerationFailed, "The local model's answer could not be read");
  co_return contract::PromptMeasure::fromJson(*reply);
}

Task<Result<int, ChannelError>> LocalModelProcess::readAhead(Json request) {
  JsonObject ahead = request.members();
  ahead.set("readAhead", true);
  const Reply reply = co_await ask(std::move(ahead), {}, true);
  if (!reply) co_return reply.error();
  if (const auto read = reply->get<int>("read")) co_return *read;
  co_return replyError(contract::kGenerationFailed, "The local model's answer could not be read");
}

void LocalModelProcess::stopReadingAhead() {
  ++aheadStops_;
  if (!readingAhead_ || !process_) return;
  readingAhead_.reset();
  // Any line stops it; an empty one asks nothing else.
  process_->write("\n");
}

Task<LocalModelProcess::Reply> LocalModelProcess::ask(Json request, PieceSink onPiece, bool readsAhead) {
  const int stops = aheadStops_;
  const Subscription turn = co_await takeTurn(request);
  // Stopped while it waited, or a later request waits already: what it would read is no longer what comes next.
  if (readsAhead && (aheadStops_ != stops || !queue_.empty())) co_return Json(JsonObject{{"read", 0}});
  idle_.cancel();
  if (!process_) start();
  const Promise<Reply> reply;
  pending_ = reply;
  onPiece_ = std::move(onPiece);
  if (readsAhead) readingAhead_ = request;
  process_->write(request.dump() + '\n');
  deadline_.once(limits_.reply, [this] {
    answer(replyError(contract::kModelTimeout, "The local model did not answer in time"));
    stop();
  });
  // Should the caller go first, the child's answer would be nobody's: the child ends with it.
  const Subscription abandoned([this] {
    deadline_.cancel();
    onPiece_ = nullptr;
    if (!pending_) return;
    pending_.reset();
    stop();
  });
  Reply result = co_await reply.future();
  if (process_) idle_.once(limits_.keepLoaded, [this] { stop(); });
  co_return result;
}

void LocalModelProcess::start() {
  process_ = new QProcess(processes_.get());
  process_->setProgram(program_);
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(process_, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
  QObject::connect(process_, &QProcess::finished, [this](int exitCode, QProcess::ExitStatus status) {
    logLine("The local model's process ended ({}, {})", exitCode, status == QProcess::CrashExit ? "crashed" : "exited");
    stop();
    answer(replyError(contract::kModelCrashed, "The local model stopped before it answered"));
  });
  QObject::connect(process_, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    logLine("The local model's process could not start: {}", process_->errorString());
    stop();
    answer(replyError(contract::kModelUnavailable, "The local model could not be started"));
  });
  output_.clear();
  process_->start();
}

void LocalModelProcess::stop() {
  idle_.cancel();
  readingAhead_.reset();
  if (!process_) return;
  QProcess* const process = std::exchange(process_, nullptr);
  process->disconnect();
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  if (process->state() == QProcess::NotRunning) {
    process->deleteLater();
  } else {
    process->kill();
  }
}

void LocalModelProcess::readOutput() {
  output_ += process_->readAllStandardOutput();
  for (qsizetype end; (end = output_.indexOf('\n')) >= 0;) {
    const Result<Json> line = Json::parse(output_.left(end));
    output_.remove(0, end + 1);
    if (!line || !line->isObject()) {
      answer(replyError(contract::kGenerationFailed, "The local model's answer could not be read"));
    } else if (const Json& piece = (*line)["piece"]; piece.isString()) {
      if (pending_ && onPiece_) onPiece_(piece.toText());
    } else if (const Json& error = (*line)["error"]; !error.isAbsent()) {
      answer(ChannelError{error.get("code", QString(contract::kGenerationFailed)),
                          error.get("message", QString("The local model could not answer"))});
    } else {
      answer(*line);
    }
  }
}

void LocalModelProcess::answer(Reply reply) {
  if (!pending_) return;
  deadline_.cancel();
  onPiece_ = nullptr;
  readingAhead_.reset();
  const Promise<Reply> promise = *std::exchange(pending_, std::nullopt);
  promise.resolve(std::move(reply));
}

}  // namespace tavi::host
