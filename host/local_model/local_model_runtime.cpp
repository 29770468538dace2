#include "host/local_model/local_model_runtime.h"

#include <dlfcn.h>
#include <ggml-backend.h>
#include <llama.h>
#include <sched.h>

#include <QByteArray>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/channels/local_llm.h"
#include "base/text.h"

namespace tavi::host {
namespace {

// The longest context that a request may ask for, whatever the model was trained on: its cache grows with it.
constexpr int kMaxContext = 8192;
// A kept context has room for this many tokens at first, twice as many when a request needs more, and so on: a
// conversation's prompt grows with each turn, and a new context reads it all again.
constexpr int kFirstContext = 2048;
constexpr int kBatch = 512;
constexpr int kMaxReplyTokens = 2048;
// Past this, more threads wait on memory rather than work.
constexpr int kMaxThreads = 8;

// Some chat models reason in a block of their own before they answer. Given the block empty, as their templates do
// when reasoning is off, they answer at once; a block that they write all the same is no part of the reply.
constexpr std::string_view kReasoningStart = "<think>";
constexpr std::string_view kReasoningEnd = "</think>";
constexpr char kNoReasoning[] = "<think>\n\n</think>\n\n";

// The reply as the model writes it, and how much of it may be shown so far: nothing of a reasoning block or of what
// could still turn out to be one, nor the start of the user's next turn or of a character whose rest is to come.
class ReplyText {
 public:
  // False when the piece starts the user's next turn, where the reply ends.
  bool add(std::string_view piece) {
    // The marker may span pieces, so the search starts a marker's length before the new one.
    const std::size_t from = text_.size() - std::min(text_.size(), kMarker.size() - 1);
    text_.append(piece);
    if (const std::size_t at = text_.find(kMarker, from); at != std::string::npos) {
      text_.resize(at);
      return false;
    }
    return true;
  }

  // What may be shown now and was not yet; with `whole`, the reply is over and the rest of it is shown.
  std::string take(bool whole) {
    const std::optional<std::size_t> start = visibleStart(whole);
    if (!start) return {};
    std::size_t end = text_.size();
    if (!whole) {
      end -= markerStartAtEnd();
      end -= unfinishedCharacterAtEnd(end);
    }
    const std::size_t from = std::max(*start, taken_);
    if (end <= from) return {};
    taken_ = end;
    return text_.substr(from, end - from);
  }
  // The reply as it is shown, once it is over.
  std::string whole() const { return text_.substr(*visibleStart(true)); }

 private:
  static constexpr std::string_view kMarker = LocalModelRuntime::kUserTurnMarker;

  // Where the shown reply starts: after a reasoning block that the model wrote first. Nothing while that is not
  // known yet, or the block is never closed.
  std::optional<std::size_t> visibleStart(bool whole) const {
    const std::size_t start = text_.find_first_not_of(" \t\r\n");
    const std::string_view head =
        start == std::string::npos ? std::string_view() : std::string_view(text_).substr(start);
    if (head.size() < kReasoningStart.size() && kReasoningStart.starts_with(head)) {
      return whole ? std::optional<std::size_t>(0) : std::nullopt;
    }
    if (!head.starts_with(kReasoningStart)) return 0;
    const std::size_t end = text_.find(kReasoningEnd, start);
    if (end == std::string::npos) return whole ? std::optional<std::size_t>(text_.size()) : std::nullopt;
    return end + kReasoningEnd.size();
  }
  // The length of the longest end of the text that the marker starts with.
  std::size_t markerStartAtEnd() const {
    for (std::size_t length = std::min(text_.size(), kMarker.size() - 1); length > 0; --length) {
      if (std::string_view(text_).substr(text_.size() - length) == kMarker.substr(0, length)) return length;
    }
    return 0;
  }
  // The bytes before `end` of a UTF-8 character that goes on after it.
  std::size_t unfinishedCharacterAtEnd(std::size_t end) const {
    for (std::size_t back = 1; back <= std::min<std::size_t>(end, 4); ++back) {
      const auto byte = static_cast<unsigned char>(text_[end - back]);
      if ((byte & 0xC0) == 0x80) continue;  // A continuation byte.
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      return length > back ? back : 0;
    }
    return 0;
  }

  std::string text_;
  std::size_t taken_ = 0;
};

// The runtime speaks only of failures, and only to the log on standard error.
void logFailures(ggml_log_level level, const char* text, void*) {
  if (level == GGML_LOG_LEVEL_ERROR) std::fputs(text, stderr);
}

// The backends that lie beside the runtime's own library, of which the CPU's that suits this processor best. A runtime
// built with its backends inside it finds none there, and needs none.
void loadBackends() {
  Dl_info library{};
  const void* function = dlsym(RTLD_DEFAULT, "ggml_backend_load_all_from_path");
  if (!function || !dladdr(function, &library) || !library.dli_fname) return;
  const std::string folder = std::filesystem::path(library.dli_fname).parent_path().string();
  ggml_backend_load_all_from_path(folder.c_str());
}

void initBackendOnce() {
  static const bool done = [] {
    llama_log_set(logFailures, nullptr);
    loadBackends();
    llama_backend_init();
    return true;
  }();
  static_cast<void>(done);
}

// The processors that this process may run on, and their physical cores.
struct Processors {
  int allowed = 1;
  int cores = 1;
};

Processors processors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return {all, all};
  }
  std::set<std::pair<std::string, std::string>> cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    const std::string topology = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    std::string package;
    std::string core;
    std::ifstream(topology + "physical_package_id") >> package;
    std::ifstream(topology + "core_id") >> core;
    cores.emplace(package, core.empty() ? "cpu" + std::to_string(cpu) : core);
  }
  return {std::max(1, CPU_COUNT(&allowed)), std::max<int>(1, int(cores.size()))};
}

LocalModelRuntime::Threads threadCounts(const llama_model* model) {
  static const Processors here = processors();
  return LocalModelRuntime::threadsFor(llama_model_size(model), here.allowed, here.cores);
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
  using StopCheck = LocalModelRuntime::StopCheck;

  ~Model() {
    context.reset();
    llama_model_free(model);
  }

  enum class Decoded { read, stopped, failed };

  // Reads tokens into the context after those that it holds. Stopped by the context's abort callback, it still holds
  // what it held before; on a failure nothing that it holds is trusted again.
  Decoded decode(const llama_token* first, int length) {
    const int32_t result = llama_decode(context.get(), llama_batch_get_one(const_cast<llama_token*>(first), length));
    if (result == 0) {
      read.insert(read.end(), first, first + length);
      return Decoded::read;
    }
    // Each call reads one batch, which an abort gives up whole: the context holds what it held before the call.
    llama_memory_t memory = llama_get_memory(context.get());
    const int held = static_cast<int>(read.size());
    if (result == 2 && llama_memory_seq_rm(memory, 0, held, -1) && llama_memory_seq_pos_max(memory, 0) == held - 1)
      return Decoded::stopped;
    llama_memory_clear(memory, true);
    read.clear();
    return Decoded::failed;
  }

  // Has the context keep what it holds of `tokens` already, no more than `keepAtMost`, and let go of the rest: before
  // it grows, so that what goes over to a larger one is only what is kept.
  void keepStartOf(const std::vector<llama_token>& tokens, int keepAtMost) {
    if (!context) return;
    const auto differ = std::ranges::mismatch(read, tokens);
    int kept = std::clamp(static_cast<int>(differ.in1 - read.begin()), 0, std::max(keepAtMost, 0));
    if (!llama_memory_seq_rm(llama_get_memory(context.get()), 0, kept, -1)) {
      llama_memory_clear(llama_get_memory(context.get()), true);
      kept = 0;
    }
    read.resize(kept);
  }

  // Has the context hold the first `end` of `tokens`, of which it keeps a start, reading the rest a batch at a time,
  // unless `stop` says, before a batch or within one, that the reading ends there. How many it read, or nothing when it
  // could not.
  std::optional<int> readRestOf(const std::vector<llama_token>& tokens, int end, const StopCheck& stop = {}) {
    const int kept = static_cast<int>(read.size());
    if (stop) llama_set_abort_callback(context.get(), askToStop, const_cast<StopCheck*>(&stop));
    Decoded decoded = Decoded::read;
    for (int start = kept; start < end && decoded == Decoded::read; start += kBatch) {
      decoded = stop && stop() ? Decoded::stopped : decode(tokens.data() + start, std::min(kBatch, end - start));
    }
    if (stop) llama_set_abort_callback(context.get(), nullptr, nullptr);
    if (decoded == Decoded::failed) return std::nullopt;
    return static_cast<int>(read.size()) - kept;
  }

  static bool askToStop(void* stop) { return (*static_cast<const StopCheck*>(stop))(); }

  QString path;
  llama_model* model = nullptr;
  const llama_vocab* vocab = nullptr;
  // The context of the last generation, kept for the next, and the tokens that it holds, in order.
  std::unique_ptr<llama_context, ContextDeleter> context;
  std::vector<llama_token> read;
};

LocalModelRuntime::LocalModelRuntime() { initBackendOnce(); }

LocalModelRuntime::~LocalModelRuntime() = default;

// On no more than one thread a physical core. Writing waits on memory, which a few threads fill, and every step of it
// waits for its slowest thread: half the processors that the process may run on, for the others are the desktop's, and
// no more than `kMaxThreads`. Reading a prompt is arithmetic in large batches, which every thread speeds, while the
// user waits for it and the desktop is mostly idle: all the processors but one, which is left to the window, for a
// thread that has to share its processor with another program holds all the others up.
//
// A small model gets fewer: below some hundred megabytes of weights a writing thread waits more than it works. A
// reading thread does a whole batch's arithmetic with each weight that it loads, and so pays for itself on a quarter
// of them.
LocalModelRuntime::Threads LocalModelRuntime::threadsFor(std::uint64_t modelBytes, int allowed, int cores) {
  constexpr std::uint64_t kBytesPerWritingThread = 128 << 20;
  constexpr std::uint64_t kBytesPerReadingThread = kBytesPerWritingThread / 4;
  const int writing = std::clamp(std::min(cores, allowed / 2), 1, kMaxThreads);
  const int reading = std::clamp(std::min(cores, allowed - 1), writing, 2 * kMaxThreads);
  const auto forModel = [&](int threads, std::uint64_t bytesPerThread) {
    return static_cast<int>(std::clamp<std::uint64_t>(modelBytes / bytesPerThread, 1, threads));
  };
  return {forModel(writing, kBytesPerWritingThread), forModel(reading, kBytesPerReadingThread)};
}

Result<LocalModelRuntime::Model*, GenerationFailure> LocalModelRuntime::load(const QString& path) {
  if (model_ && model_->path == path) return model_.get();
  model_.reset();

  llama_model_params parameters = llama_model_default_params();
  parameters.n_gpu_layers = 0;
  // Read into memory rather than mapped: the CPU backend copies the weights into its own layout anyway, and a mapped
  // file would be resident beside them.
  parameters.load_mode = LLAMA_LOAD_MODE_NONE;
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
  Model* model = nullptr;
  std::vector<llama_token> tokens;
  int maxTokens = 0;
  int limit = 0;  // The most tokens that the prompt may take and leave room for the reply.
};

Result<LocalModelRuntime::Prompt, GenerationFailure> LocalModelRuntime::readPrompt(const GenerationRequest& request) {
  const auto loaded = load(request.modelPath);
  if (!loaded) return loaded.error();
  Model& model = **loaded;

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
      if (request.readAheadOnly && !request.wholePrompt) {
        // The user turn goes on past the prompt, and so the text stops where the prompt does.
        const std::size_t at = text.rfind(prompt.constData(), std::string::npos, prompt.size());
        if (prompt.isEmpty() || at == std::string::npos)
          return failure(channels::local_llm::kGenerationFailed, "The chat template does not keep the prompt whole");
        text.resize(at + prompt.size());
      } else if (std::string_view(chatTemplate).find(kReasoningStart) != std::string_view::npos) {
        text += kNoReasoning;
      }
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

Result<int, GenerationFailure> LocalModelRuntime::readAhead(const GenerationRequest& request, const StopCheck& stop) {
  GenerationRequest start = request;
  start.readAheadOnly = true;
  const auto prompt = readPrompt(start);
  if (!prompt) return prompt.error();
  Model& model = *prompt->model;
  const int count = static_cast<int>(prompt->tokens.size());
  if (count > prompt->limit) return 0;
  // A whole prompt's last token the generation reads again all the same. A start goes on past itself, likely by as
  // much as the last prompt went on past its own, or before any, by as much as the start is long (a conversation
  // taken up again late has a long start and a long rest): a context too small for that grows now rather than once
  // the user has sent it, or paused, when what the draft would send is read whole.
  const int reading = request.wholePrompt ? count - 1 : count;
  const int past = pastStart_ > 0 ? pastStart_ : count;
  const int coming = request.wholePrompt ? count : std::min(count + past, prompt->limit);
  if (!request.wholePrompt) startRead_ = count;
  model.keepStartOf(prompt->tokens, reading);
  if (!makeRoom(model, coming + prompt->maxTokens, prompt->limit + prompt->maxTokens))
    return failure(channels::local_llm::kGenerationFailed, "The model's context could not be made");
  const std::optional<int> read = model.readRestOf(prompt->tokens, reading, stop);
  if (!read) return failure(channels::local_llm::kGenerationFailed, "The model could not read the prompt");
  return *read;
}

bool LocalModelRuntime::makeRoom(Model& model, int tokens, int limit) {
  if (model.context && static_cast<int>(llama_n_ctx(model.context.get())) >= tokens) return true;
  int size = model.context ? 2 * static_cast<int>(llama_n_ctx(model.context.get())) : kFirstContext;
  while (size < tokens) size *= 2;
  // What the old context read goes over to the new one, rather than being read again.
  std::vector<std::uint8_t> held;
  if (model.context && !model.read.empty()) {
    held.resize(llama_state_seq_get_size(model.context.get(), 0));
    held.resize(llama_state_seq_get_data(model.context.get(), held.data(), held.size(), 0));
  }
  model.context.reset();
  llama_context_params parameters = llama_context_default_params();
  parameters.n_ctx = static_cast<uint32_t>(std::clamp(size, tokens, limit));
  parameters.n_batch = kBatch;
  parameters.n_ubatch = kBatch;
  parameters.n_seq_max = 1;
  const Threads threads = threadCounts(model.model);
  parameters.n_threads = threads.writing;
  parameters.n_threads_batch = threads.reading;
  parameters.no_perf = true;
  model.context.reset(llama_init_from_model(model.model, parameters));
  if (!model.context || held.empty() ||
      llama_state_seq_set_data(model.context.get(), held.data(), held.size(), 0) != held.size()) {
    if (model.context) llama_memory_clear(llama_get_memory(model.context.get()), true);
    model.read.clear();
  }
  return model.context != nullptr;
}

Result<QString, GenerationFailure> LocalModelRuntime::generate(const GenerationRequest& request,
                                                               const PieceSink& onPiece) {
  auto prompt = readPrompt(request);
  if (!prompt) return prompt.error();
  Model& model = *prompt->model;
  const std::vector<llama_token>& tokens = prompt->tokens;
  const int count = static_cast<int>(tokens.size());
  const int maxTokens = prompt->maxTokens;
  if (count > prompt->limit) {
    return failure(channels::local_llm::kPromptTooLong, fmt("The prompt of {} tokens and {} more do not fit in {}",
                                                            count, maxTokens, prompt->limit + maxTokens));
  }
  // What the context read before, as far as this prompt starts the same, is kept; the last token is read again all
  // the same, for the model's view of what comes next.
  model.keepStartOf(tokens, count - 1);
  if (!makeRoom(model, count + maxTokens, prompt->limit + maxTokens))
    return failure(channels::local_llm::kGenerationFailed, "The model's context could not be made");
  llama_context* const context = model.context.get();
  const std::optional<int> read = model.readRestOf(tokens, count);
  if (!read) return failure(channels::local_llm::kGenerationFailed, "The model could not read the prompt");
  promptTokensRead_ = *read;
  const int start = std::exchange(startRead_, 0);
  pastStart_ = start > 0 ? std::max(*read, count - start) : *read;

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

  ReplyText reply;
  const auto handOn = [&](bool whole) {
    if (const std::string piece = reply.take(whole); onPiece && !piece.empty()) onPiece(QString::fromStdString(piece));
  };
  char piece[256];
  for (int produced = 0; produced < maxTokens; ++produced) {
    const llama_token token = llama_sampler_sample(sampler.get(), context, -1);
    if (llama_vocab_is_eog(model.vocab, token)) break;
    const int length = llama_token_to_piece(model.vocab, token, piece, sizeof piece, 0, false);
    if (length < 0) return failure(channels::local_llm::kGenerationFailed, "The model wrote a token that has no text");
    if (!reply.add(std::string_view(piece, length))) break;
    handOn(false);
    if (produced + 1 < maxTokens && model.decode(&token, 1) != Model::Decoded::read)
      return failure(channels::local_llm::kGenerationFailed, "The model could not go on");
  }
  handOn(true);
  return QString::fromStdString(reply.whole());
}

}  // namespace tavi::host
