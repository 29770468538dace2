#include "host/local_model/local_model_runtime.h"

#include <llama.h>

#include <QByteArray>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/channels/local_llm.h"
#include "base/text.h"

namespace tavi::host {
namespace {

// The longest context that a request may ask for, whatever the model was trained on: its cache grows with it.
constexpr int kMaxContext = 8192;
constexpr int kBatch = 512;
constexpr int kMaxReplyTokens = 2048;

// Some chat models reason in a block of their own before they answer. Given the block empty, as their templates do
// when reasoning is off, they answer at once; a block that they write all the same is no part of the reply.
constexpr std::string_view kReasoningStart = "<think>";
constexpr std::string_view kReasoningEnd = "</think>";
constexpr char kNoReasoning[] = "<think>\n\n</think>\n\n";

std::string withoutReasoning(std::string reply) {
  const std::size_t start = reply.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || std::string_view(reply).substr(start, kReasoningStart.size()) != kReasoningStart) {
    return reply;
  }
  const std::size_t end = reply.find(kReasoningEnd, start);
  return end == std::string::npos ? std::string() : reply.substr(end + kReasoningEnd.size());
}

// The runtime speaks only of failures, and only to the log on standard error.
void logFailures(ggml_log_level level, const char* text, void*) {
  if (level == GGML_LOG_LEVEL_ERROR) std::fputs(text, stderr);
}

void initBackendOnce() {
  static const bool done = [] {
    llama_log_set(logFailures, nullptr);
    llama_backend_init();
    return true;
  }();
  static_cast<void>(done);
}

// Half the hardware threads, for the other half are the desktop's, and no more than eight. A small model gets fewer:
// below some hundred megabytes of weights a thread waits more than it works.
int threadCount(const llama_model* model) {
  constexpr std::uint64_t kBytesPerThread = 128 << 20;
  const int hardware = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 8);
  return static_cast<int>(std::clamp<std::uint64_t>(llama_model_size(model) / kBytesPerThread, 1, hardware));
}

struct ContextDeleter {
  void operator()(llama_context* context) const { llama_free(context); }
};
struct SamplerDeleter {
  void operator()(llama_sampler* sampler) const { llama_sampler_free(sampler); }
};

GenerationFailure failure(const char* code, QString message) { return {code, std::move(message)}; }

}  // namespace

struct LocalModelRuntime::Model {
  ~Model() { llama_model_free(model); }

  QString path;
  llama_model* model = nullptr;
  const llama_vocab* vocab = nullptr;
};

LocalModelRuntime::LocalModelRuntime() { initBackendOnce(); }

LocalModelRuntime::~LocalModelRuntime() = default;

Result<LocalModelRuntime::Model*, GenerationFailure> LocalModelRuntime::load(const QString& path) {
  if (model_ && model_->path == path) return model_.get();
  model_.reset();

  llama_model_params parameters = llama_model_default_params();
  parameters.n_gpu_layers = 0;
  auto model = std::make_unique<Model>();
  model->path = path;
  model->model = llama_model_load_from_file(path.toLocal8Bit().constData(), parameters);
  if (!model->model)
    return failure(channels::local_llm::kModelLoadFailed, fmt("{} is not a model that can be loaded", path));
  model->vocab = llama_model_get_vocab(model->model);
  model_ = std::move(model);
  return model_.get();
}

// A request's prompt as the model reads it.
struct LocalModelRuntime::Prompt {
  const Model* model = nullptr;
  std::vector<llama_token> tokens;
  int maxTokens = 0;
  int limit = 0;  // The most tokens that the prompt may take and leave room for the reply.
};

Result<LocalModelRuntime::Prompt, GenerationFailure> LocalModelRuntime::readPrompt(const GenerationRequest& request) {
  const auto loaded = load(request.modelPath);
  if (!loaded) return loaded.error();
  const Model& model = **loaded;

  // The prompt, through the model's own chat template when it has one that the runtime knows.
  const QByteArray instructions = request.instructions.toUtf8();
  const QByteArray prompt = request.prompt.toUtf8();
  std::string text;
  usedChatTemplate_ = false;
  if (const char* chatTemplate = llama_model_chat_template(model.model, nullptr)) {
    const llama_chat_message turns[] = {{"system", instructions.constData()}, {"user", prompt.constData()}};
    std::vector<char> formatted(2 * (instructions.size() + prompt.size()) + 1024);
    int length = llama_chat_apply_template(chatTemplate, turns, 2, true, formatted.data(), int(formatted.size()));
    if (length > int(formatted.size())) {
      formatted.resize(length);
      length = llama_chat_apply_template(chatTemplate, turns, 2, true, formatted.data(), int(formatted.size()));
    }
    if (length >= 0) {
      text.assign(formatted.data(), length);
      if (std::string_view(chatTemplate).find(kReasoningStart) != std::string_view::npos) text += kNoReasoning;
      usedChatTemplate_ = true;
    }
  }
  if (!usedChatTemplate_) {
    text = instructions.isEmpty() ? prompt.toStdString() : (instructions + "\n\n" + prompt).toStdString();
  }

  // A plain prompt is the user's own text: nothing in it may pass for a control token.
  const int textLength = static_cast<int>(text.size());
  std::vector<llama_token> tokens(textLength + 2);
  const auto tokenize = [&] {
    return llama_tokenize(model.vocab, text.data(), textLength, tokens.data(), int(tokens.size()), true,
                          usedChatTemplate_);
  };
  int count = tokenize();
  if (count < 0 && count != INT32_MIN) {
    tokens.resize(-count);
    count = tokenize();
  }
  if (count < 0) return failure(channels::local_llm::kGenerationFailed, "The prompt could not be read into tokens");
  tokens.resize(count);

  const int maxTokens = std::clamp(request.maxTokens, 1, kMaxReplyTokens);
  const int contextLimit = std::min(kMaxContext, std::max(llama_model_n_ctx_train(model.model), 1));
  return Prompt{
      .model = &model, .tokens = std::move(tokens), .maxTokens = maxTokens, .limit = contextLimit - maxTokens};
}

Result<channels::local_llm::PromptMeasure, GenerationFailure> LocalModelRuntime::measure(
    const GenerationRequest& request) {
  const auto prompt = readPrompt(request);
  if (!prompt) return prompt.error();
  return channels::local_llm::PromptMeasure{.promptTokens = int(prompt->tokens.size()), .promptLimit = prompt->limit};
}

Result<QString, GenerationFailure> LocalModelRuntime::generate(const GenerationRequest& request) {
  auto read = readPrompt(request);
  if (!read) return read.error();
  const Model& model = *read->model;
  std::vector<llama_token>& tokens = read->tokens;
  const int count = static_cast<int>(tokens.size());
  const int maxTokens = read->maxTokens;
  if (count > read->limit) {
    return failure(channels::local_llm::kPromptTooLong, fmt("The prompt of {} tokens and {} more do not fit in {}",
                                                            count, maxTokens, read->limit + maxTokens));
  }

  llama_context_params contextParameters = llama_context_default_params();
  contextParameters.n_ctx = static_cast<uint32_t>(count + maxTokens);
  contextParameters.n_batch = kBatch;
  contextParameters.n_ubatch = kBatch;
  contextParameters.n_seq_max = 1;
  contextParameters.n_threads = contextParameters.n_threads_batch = threadCount(model.model);
  contextParameters.no_perf = true;
  const std::unique_ptr<llama_context, ContextDeleter> context(llama_init_from_model(model.model, contextParameters));
  if (!context) return failure(channels::local_llm::kGenerationFailed, "The model's context could not be made");

  llama_sampler_chain_params chainParameters = llama_sampler_chain_default_params();
  chainParameters.no_perf = true;
  const std::unique_ptr<llama_sampler, SamplerDeleter> sampler(llama_sampler_chain_init(chainParameters));
  if (request.temperature <= 0) {
    llama_sampler_chain_add(sampler.get(), llama_sampler_init_greedy());
  } else {
    llama_sampler_chain_add(sampler.get(), llama_sampler_init_top_k(40));
    llama_sampler_chain_add(sampler.get(), llama_sampler_init_top_p(0.95f, 1));
    llama_sampler_chain_add(sampler.get(), llama_sampler_init_min_p(0.05f, 1));
    llama_sampler_chain_add(sampler.get(), llama_sampler_init_temp(static_cast<float>(request.temperature)));
    llama_sampler_chain_add(sampler.get(), llama_sampler_init_dist(request.seed.value_or(LLAMA_DEFAULT_SEED)));
  }

  for (int start = 0; start < count; start += kBatch) {
    if (llama_decode(context.get(), llama_batch_get_one(tokens.data() + start, std::min(kBatch, count - start)))) {
      return failure(channels::local_llm::kGenerationFailed, "The model could not read the prompt");
    }
  }

  std::string reply;
  char piece[256];
  for (int produced = 0; produced < maxTokens; ++produced) {
    llama_token token = llama_sampler_sample(sampler.get(), context.get(), -1);
    if (llama_vocab_is_eog(model.vocab, token)) break;
    const int length = llama_token_to_piece(model.vocab, token, piece, sizeof piece, 0, false);
    if (length < 0) return failure(channels::local_llm::kGenerationFailed, "The model wrote a token that has no text");
    reply.append(piece, length);
    // The marker may span tokens, so the search starts a marker's length before the new piece.
    const std::size_t from = reply.size() - std::min(reply.size(), length + sizeof kUserTurnMarker);
    if (const std::size_t at = reply.find(kUserTurnMarker, from); at != std::string::npos) {
      reply.resize(at);
      break;
    }
    if (produced + 1 < maxTokens && llama_decode(context.get(), llama_batch_get_one(&token, 1))) {
      return failure(channels::local_llm::kGenerationFailed, "The model could not go on");
    }
  }
  return QString::fromStdString(withoutReasoning(std::move(reply)));
}

}  // namespace tavi::host
