// The coach's reply on this machine from the model file that TAVI_BENCH_MODEL names, which should have the default
// profile's shape (its weights may be random: the timings are the shape's): how long until the first piece of the
// reply, and how many tokens a second the model reads and writes. Left out without a model.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <fstream>

#include "host/local_model/local_model_runtime.h"

namespace tavi::host {
namespace {

std::optional<QString> benchModel() {
  const QString path = qEnvironmentVariable("TAVI_BENCH_MODEL");
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// A prompt shaped as the coach's: the same instructions first, then what changes from turn to turn, then the
// conversation so far, some 900 tokens for the first turn.
QString coachPrompt(int turn) {
  QString prompt =
      "You are a grounded reflection coach for AI engineers. Use the provided LOCAL_CONTEXT to guide concise, "
      "practical, non-clinical responses. Write in plain sentences and say the thing and stop.\n\nLOCAL_CONTEXT: "
      R"({"persona_identity":{"personaKey":"Ostel","role":"Engineering-native reflection coach for AI delivery teams.",)"
      R"("purpose":"Interpret structured app input and route the conversation.","tone":"calm and practical"},)"
      R"("interface_context":{"entrypoint":"coach-tab","platform":"linux","isMobile":false,"timezone":"Europe/Berlin"},)"
      R"("user_profile":{"name":null,"roleTitle":"AI engineer","industry":"software","primaryPressureSources":)"
      R"(["ai_work","code_review","context_switching"],"aiToolUsageLevel":"high"},)"
      R"("response_constraints":{"maxSentences":4,"maxQuestions":1,"style":"calm, concise, non-clinical, )"
      R"(engineering-native","forbiddenLanguage":["diagnostic labels","surveillance framing","wellness influencer )"
      R"(language"]},"journal_context":{"guidance":"Private journal context, read locally on this device. Ground the )"
      R"(reply in it when relevant; do not recite it unless asked.","related_entries":[)"
      R"({"at":"2026-12-28","kind":"checkinNote","text":"Spent the afternoon untangling the agent's refactor of the )"
      R"(billing module; it renamed half the call sites and the tests still passed, which worried me more."},)"
      R"({"at":"2026-12-29","kind":"checkinNote","text":"Three review rounds on one pull request. The agent kept )"
      R"(reintroducing the same race in the retry loop."}]},)";
  prompt += QString(R"("session_summary":{"turnCount":%1},"local_signals":{"psychTemperature":%2,"riskScore":%3,)"
                    R"("complexityScore":%4,"conversationTurnCount":%1},)")
                .arg(turn)
                .arg(40 + turn)
                .arg(20 + 2 * turn)
                .arg(10 + turn);
  // The conversation, as the context's recent messages and then as the transcript.
  QStringList transcript;
  for (int past = 0; past <= turn; ++past) {
    transcript.append(QString("USER: Turn %1. The deploy slipped again because the agent's migration touched a table "
                              "that the nightly job locks, and I only saw it in review after lunch. I keep wondering "
                              "whether I should stop letting it write migrations at all, or read its plans first.")
                          .arg(past));
    if (past < turn) {
      transcript.append(
          "ASSISTANT: You caught it in review, which is the check doing its job. Reading the plan first "
          "costs you five minutes and saves an afternoon. Which of its plans would you want to see?");
    }
  }
  prompt += R"("recent_conversation_context":{"messages":)" + Json(transcript).dumpText() + "}}\n\n";
  prompt += transcript.join('\n') + '\n';
  return prompt + "ASSISTANT:\n";
}

double peakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

struct Timed {
  double firstPiece = 0;  // Seconds from the request.
  double whole = 0;
  int promptTokens = 0;
  int pieces = 0;
};

Timed timedTurn(LocalModelRuntime& runtime, const QString& model, const QString& prompt) {
  const GenerationRequest request{.modelPath = model, .prompt = prompt, .maxTokens = 220};
  Timed timed;
  QElapsedTimer clock;
  clock.start();
  const auto reply = runtime.generate(request, [&](const QString&) {
    if (timed.pieces++ == 0) timed.firstPiece = double(clock.nsecsElapsed()) / 1e9;
  });
  timed.whole = double(clock.nsecsElapsed()) / 1e9;
  if (!reply) throw std::runtime_error(reply.error().message.toStdString());
  timed.promptTokens = runtime.promptTokensRead();
  return timed;
}

void report(benchmark::State& state, const std::vector<Timed>& turns) {
  const auto median = [&](auto of) {
    std::vector<double> values;
    for (const Timed& turn : turns) values.push_back(of(turn));
    std::ranges::sort(values);
    return values[values.size() / 2];
  };
  state.counters["first_piece_s"] = median([](const Timed& turn) { return turn.firstPiece; });
  state.counters["whole_s"] = median([](const Timed& turn) { return turn.whole; });
  state.counters["prompt_tokens"] = median([](const Timed& turn) { return turn.promptTokens; });
  state.counters["read_tokens_per_s"] = median([](const Timed& turn) { return turn.promptTokens / turn.firstPiece; });
  // Pieces after the first, over the time after it; random weights never stop before the limit.
  state.counters["write_tokens_per_s"] =
      median([](const Timed& turn) { return (turn.pieces - 1) / (turn.whole - turn.firstPiece); });
  state.counters["peak_MB"] = peakResidentMegabytes();
}

// A conversation's first turn, as the coach's first message after a quiet while has it: the model is loaded, and all
// of the prompt read.
void firstTurn(benchmark::State& state, const QString& model) {
  std::vector<Timed> turns;
  for (auto _ : state) {
    LocalModelRuntime runtime;
    turns.push_back(timedTurn(runtime, model, coachPrompt(0)));
  }
  report(state, turns);
}

// The turns of a conversation after the first: the prompt grows by a turn each time, and starts as the last did.
void nextTurns(benchmark::State& state, const QString& model) {
  LocalModelRuntime runtime;
  timedTurn(runtime, model, coachPrompt(0));
  std::vector<Timed> turns;
  for (auto _ : state) turns.push_back(timedTurn(runtime, model, coachPrompt(int(turns.size()) + 1)));
  report(state, turns);
}

// Only with a model to run.
[[maybe_unused]] const bool registered = [] {
  if (const std::optional<QString> model = benchModel()) {
    benchmark::RegisterBenchmark("BM_LocalModelFirstTurn", firstTurn, *model)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_LocalModelNextTurns", nextTurns, *model)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(5);
  }
  return true;
}();

}  // namespace
}  // namespace tavi::host
