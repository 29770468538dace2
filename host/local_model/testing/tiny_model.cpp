#include "host/local_model/testing/tiny_model.h"

#include <ggml.h>
#include <gguf.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace tavi::host {
namespace {

constexpr int kEmbedding = 64;
constexpr int kHeads = 4;
constexpr int kLayers = 2;
constexpr int kFeedForward = 128;
// Large enough that the table's token wins by far at everyday temperatures.
constexpr float kTransitionScale = 0.3f;

enum TokenType : int32_t { normal = 1, unknown = 2, control = 3, byte = 6 };

struct Vocabulary {
  std::vector<std::string> texts;
  std::vector<float> scores;
  std::vector<int32_t> types;
  std::map<std::string, int> ids;

  int add(const std::string& text, TokenType type, float score = 0) {
    if (const auto found = ids.find(text); found != ids.end()) return found->second;
    ids.emplace(text, int(texts.size()));
    texts.push_back(text);
    types.push_back(type);
    scores.push_back(score);
    return int(texts.size()) - 1;
  }
};

constexpr char kSpace[] = "\xE2\x96\x81";  // How the tokenizer writes a space before a word.

Vocabulary vocabulary() {
  Vocabulary vocabulary;
  vocabulary.add("<unk>", unknown);
  vocabulary.add("<s>", control);
  vocabulary.add("</s>", control);
  vocabulary.add("<|im_start|>", control);
  vocabulary.add("<|im_end|>", control);
  for (int value = 0; value < 256; ++value) {
    char text[8];
    std::snprintf(text, sizeof text, "<0x%02X>", value);
    vocabulary.add(text, byte);
  }
  // The tokenizer builds a word from its pieces, so every piece of a word that prompts use is a token too.
  for (const std::string word : {"loop", "stop", "user", "coin", "ponder"}) {
    std::string piece = kSpace;
    for (const char letter : word) {
      piece += letter;
      vocabulary.add(piece, normal, -float(word.size() + 1 - piece.size()));
    }
  }
  for (const char* word : {"round", "done", "reply", "more", "heads", "tails", "hmm"})
    vocabulary.add(kSpace + std::string(word), normal);
  for (const char* word : {"USER", "<think>", "</think>"}) vocabulary.add(word, normal);
  return vocabulary;
}

std::vector<std::pair<std::string, std::string>> transitions() {
  const std::string s = kSpace;
  return {{s + "loop", s + "round"}, {s + "round", s + "loop"},  {s + "stop", s + "done"},  {s + "done", "</s>"},
          {s + "user", s + "reply"}, {s + "reply", "<0x0A>"},    {"<0x0A>", "USER"},        {"USER", "<0x3A>"},
          {"<0x3A>", s + "more"},    {s + "more", "<|im_end|>"}, {s + "coin", s + "heads"}, {s + "coin", s + "tails"},
          {s + "heads", s + "coin"}, {s + "tails", s + "coin"},  {s + "ponder", "<think>"}, {"<think>", s + "hmm"},
          {s + "hmm", "</think>"},   {"</think>", s + "done"}};
}

}  // namespace

bool writeTinyModel(const QString& path, ChatTemplate chatTemplate, int contextTokens) {
  const Vocabulary words = vocabulary();
  const int vocabularySize = int(words.texts.size());

  const ggml_init_params memory{.mem_size = 8 << 20, .mem_buffer = nullptr, .no_alloc = false};
  ggml_context* tensors = ggml_init(memory);
  gguf_context* file = gguf_init_empty();
  std::mt19937 random(20260);
  std::normal_distribution<float> gaussian;

  const auto add = [&](const std::string& name, int64_t columns, int64_t rows, float deviation, float mean = 0) {
    ggml_tensor* tensor = rows ? ggml_new_tensor_2d(tensors, GGML_TYPE_F32, columns, rows)
                               : ggml_new_tensor_1d(tensors, GGML_TYPE_F32, columns);
    ggml_set_name(tensor, name.c_str());
    float* values = ggml_get_data_f32(tensor);
    for (int64_t i = 0; i < ggml_nelements(tensor); ++i) values[i] = mean + deviation * gaussian(random);
    gguf_add_tensor(file, tensor);
    return values;
  };

  const float* embeddings = add("token_embd.weight", kEmbedding, vocabularySize, 1);
  float* output = add("output.weight", kEmbedding, vocabularySize, 0);
  for (const auto& [from, to] : transitions()) {
    const float* source = embeddings + int64_t(words.ids.at(from)) * kEmbedding;
    float* row = output + int64_t(words.ids.at(to)) * kEmbedding;
    for (int i = 0; i < kEmbedding; ++i) row[i] += kTransitionScale * source[i];
  }
  add("output_norm.weight", kEmbedding, 0, 0, 1);
  for (int layer = 0; layer < kLayers; ++layer) {
    const std::string block = "blk." + std::to_string(layer) + ".";
    add(block + "attn_norm.weight", kEmbedding, 0, 0, 1);
    for (const char* name : {"attn_q", "attn_k", "attn_v", "attn_output"}) {
      add(block + name + ".weight", kEmbedding, kEmbedding, 0.02f);
    }
    add(block + "ffn_norm.weight", kEmbedding, 0, 0, 1);
    add(block + "ffn_gate.weight", kEmbedding, kFeedForward, 0.02f);
    add(block + "ffn_up.weight", kEmbedding, kFeedForward, 0.02f);
    add(block + "ffn_down.weight", kFeedForward, kEmbedding, 0.02f);
  }

  gguf_set_val_str(file, "general.architecture", "llama");
  gguf_set_val_str(file, "general.name", "tiny");
  gguf_set_val_u32(file, "llama.context_length", contextTokens);
  gguf_set_val_u32(file, "llama.embedding_length", kEmbedding);
  gguf_set_val_u32(file, "llama.block_count", kLayers);
  gguf_set_val_u32(file, "llama.feed_forward_length", kFeedForward);
  gguf_set_val_u32(file, "llama.attention.head_count", kHeads);
  gguf_set_val_u32(file, "llama.attention.head_count_kv", kHeads);
  gguf_set_val_u32(file, "llama.rope.dimension_count", kEmbedding / kHeads);
  gguf_set_val_f32(file, "llama.attention.layer_norm_rms_epsilon", 1e-5f);
  gguf_set_val_str(file, "tokenizer.ggml.model", "llama");
  std::vector<const char*> texts;
  for (const std::string& text : words.texts) texts.push_back(text.c_str());
  gguf_set_arr_str(file, "tokenizer.ggml.tokens", texts.data(), texts.size());
  gguf_set_arr_data(file, "tokenizer.ggml.scores", GGUF_TYPE_FLOAT32, words.scores.data(), words.scores.size());
  gguf_set_arr_data(file, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, words.types.data(), words.types.size());
  gguf_set_val_u32(file, "tokenizer.ggml.unknown_token_id", 0);
  gguf_set_val_u32(file, "tokenizer.ggml.bos_token_id", 1);
  gguf_set_val_u32(file, "tokenizer.ggml.eos_token_id", 2);
  if (chatTemplate == ChatTemplate::chatMarkup) {
    gguf_set_val_str(file, "tokenizer.chat_template",
                     "{% for message in messages %}{{'<|im_start|>' + message['role'] + '\\n' + message['content'] + "
                     "'<|im_end|>' + '\\n'}}{% endfor %}{% if add_generation_prompt %}{{ '<|im_start|>assistant\\n' "
                     "}}{% endif %}");
  }

  const bool written = gguf_write_to_file(file, path.toLocal8Bit().constData(), false);
  gguf_free(file);
  ggml_free(tensors);
  return written;
}

}  // namespace tavi::host
