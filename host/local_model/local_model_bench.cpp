// The coach's reply on this machine from the model file that TAVI_BENCH_MODEL names, which should have the default
// profile's shape (its weights may be random: the timings are the shape's): how long until the first piece of the
// reply, and how many tokens a second the model reads and writes, with the coach's reading ahead and without, and with
// the whole prompt read ahead while the user pauses before sending, also in turns late enough that the prompt keeps
// only the latest messages. Left out without a model.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "host/local_model/local_model_runtime.h"

namespace tavi::host {
namespace {

std::optional<QString> benchModel() {
  const QString path = qEnvironmentVariable("TAVI_BENCH_MODEL");
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// The system turn that the host gives every reply, in its shape.
constexpr char kInstructions[] =
    "You are a privacy-first guide for reflection conversations on this machine.\n"
    "Reply conversationally, reference the user's actual message content, and keep continuity with prior turns.\n"
    "Be grounded and concise: at most four sentences and one question, unless the user asks for more detail.\n"
    "Give practical reflection and next-step guidance, but do not invent facts not present in the conversation.\n"
    "Talk the way you would to the person across a desk: short everyday words, no warm-up line.";

QString userMessage(int turn) {
  return QString(
             "Turn %1. The deploy slipped again because the agent's migration touched a table that the nightly job "
             "locks, and I only saw it in review after lunch. I keep wondering whether I should stop letting it "
             "write migrations at all, or read its plans first.")
      .arg(turn);
}

// The messages that the coach's prompt keeps, the latest of them last: the oldest of a longer conversation fall off.
constexpr qsizetype kRecentMessages = 20;

// A prompt shaped as the coach's, its parts in the coach's order: the instruction, what is the same for every turn,
// what changes with the turn's count, the conversation with the latest message, what the message gives, the journal's
// material when there is some, and the transcript. Its first turn is some 500 tokens, 900 with the journal.
QString coachPrompt(int turn, bool journal, const QString& latest) {
  QStringList transcript;
  for (int past = 0; past < turn; ++past) {
    transcript.append("USER: " + userMessage(past));
    transcript.append(
        "ASSISTANT: You caught it in review, which is the check doing its job. Reading the plan first costs you five "
        "minutes and saves an afternoon. Which of its plans would you want to see?");
  }
  transcript.append("USER: " + latest);
  if (transcript.size() > kRecentMessages) transcript.remove(0, transcript.size() - kRecentMessages);
  JsonArray messages;
  for (const QString& line : transcript) {
    const qsizetype colon = line.indexOf(": ");
    messages.push_back(JsonObject{{"role", line.left(colon).toLower()}, {"content", line.mid(colon + 2)}});
  }
  QString prompt =
      "You are a grounded reflection coach for AI engineers. Use the provided LOCAL_CONTEXT to guide concise, "
      "practical, non-clinical responses. Write in plain sentences and say the thing and stop.\n\nLOCAL_CONTEXT: "
      R"({"persona_identity":{"personaKey":"Ostel","role":"Engineering-native reflection coach for AI delivery teams.",)"
      R"("purpose":"Interpret structured app input and route the conversation.","tone":"calm and practical"},)"
      R"("interface_context":{"entrypoint":"coach-tab","platform":"linux","isMobile":false,"timezone":"Europe/Berlin"},)"
      R"("user_profile":{"name":null,"roleTitle":"AI engineer","industry":"software","primaryPressureSources":)"
      R"(["ai_work","code_review","context_switching"],"aiToolUsageLevel":"high"},)";
  prompt += QString(R"("session_summary":{"turnCount":%1,"activePractices":["brief_reflection"]},)").arg(turn + 1);
  prompt += R"("recent_conversation_context":{"messages":)" + Json(messages).dumpText() + "},";
  prompt += QString(R"("ostel_context_blocks":{"checkinPayload":{"checkinProfile":"ai_team_state","surfaceLabel":)"
                    R"("Steady","freeText":%1},"workTags":["code_review","delivery_pressure"]},)"
                    R"("local_signals":{"psychTemperature":%2,"riskScore":40,"complexityScore":%3,)"
                    R"("conversationTurnCount":%4},)")
                .arg(Json(latest).dumpText())
                .arg(40 + turn)
                .arg(10 + turn)
                .arg(turn + 1);
  prompt +=
      R"("response_constraints":{"maxSentences":4,"maxQuestions":1,"style":"calm, concise, non-clinical, )"
      R"(engineering-native","forbiddenLanguage":["diagnostic labels","surveillance framing","wellness influencer )"
      R"(language"]},"routing":{"provider":"qwenLocal","reason":"local_model_ready"})";
  if (journal) {
    prompt +=
        R"(,"journal_context":{"guidance":"Private journal context, read locally on this device. Ground the reply )"
        R"(in it when relevant; do not recite it unless asked.","related_entries":[)"
        R"({"at":"2026-12-28","kind":"checkinNote","text":"Spent the afternoon untangling the agent's refactor of )"
        R"(the billing module; it renamed half the call sites and the tests still passed, which worried me more."},)"
        R"({"at":"2026-12-29","kind":"checkinNote","text":"Three review rounds on one pull request. The agent kept )"
        R"(reintroducing the same race in the retry loop, and each time the fix it offered moved the sleep."},)"
        R"({"at":"2026-12-30","kind":"reflection","text":"I trust the agent with tests and not with schema changes. )"
        R"(Writing that down makes it sound like a rule I should have set a month ago, before the outage."}],)"
        R"("journal_summary":{"recent_reflections":["Reviews take longer than writing the code did.",)"
        R"("Afternoons go to other people's changes."],"signals":{"focusMinutes":140,"meetingMinutes":95}}})";
  }
  prompt += "}\n\n" + transcript.join('\n') + "\nASSISTANT:\n";
  return prompt;
}

// All that the coach's next prompt starts with, whatever the message goes on with after `draft`: where those for two
// ways of going on part.
QString knownStart(int turn, bool journal, const QString& draft = {}) {
  const QString one = coachPrompt(turn, journal, draft + "yes");
  const QString other = coachPrompt(turn, journal, draft + "no");
  return one.left(std::ranges::mismatch(one, other).in1 - one.begin());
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
  double aheadWait = 0;   // Of them, waiting for the read-ahead of the whole prompt to end.
  int afterMessage = 0;   // The prompt's tokens after the first place where the message appears.
  double whole = 0;
  int promptTokens = 0;
  int pieces = 0;
};

// A turn timed from the moment it is sent; `sent`, if any, is what the send waits for before the model can take it.
Timed timedTurn(LocalModelRuntime& runtime, const QString& model, const QString& prompt,
                const std::function<void()>& sent = {}) {
  const GenerationRequest request{
      .modelPath = model, .instructions = kInstructions, .prompt = prompt, .maxTokens = 220};
  Timed timed;
  QElapsedTimer clock;
  clock.start();
  if (sent) sent();
  timed.aheadWait = double(clock.nsecsElapsed()) / 1e9;
  const auto reply = runtime.generate(request, [&](const QString&) {
    if (timed.pieces++ == 0) timed.firstPiece = double(clock.nsecsElapsed()) / 1e9;
  });
  timed.whole = double(clock.nsecsElapsed()) / 1e9;
  if (!reply) throw std::runtime_error(reply.error().message.toStdString());
  timed.promptTokens = runtime.promptTokensRead();
  return timed;
}

// As the coach has the model read what the next prompt starts with while the user writes: not timed.
void readAhead(LocalModelRuntime& runtime, const QString& model, const QString& start) {
  const auto read = runtime.readAhead({.modelPath = model, .instructions = kInstructions, .prompt = start});
  if (!read) throw std::runtime_error(read.error().message.toStdString());
}

// As the coach has the model read the whole prompt that the draft would send, from when the user has paused for
// `kDraftPause` until they send it `pause` after their last word: what the send asks then reads it all the same, and
// so waits for the reading to end. Nothing is read in the draft pause itself, which is left out. What the send waits
// for, to be run once it is sent.
std::function<void()> readWholeAheadFor(LocalModelRuntime& runtime, const QString& model, const QString& prompt,
                                        std::chrono::milliseconds pause, std::thread& reading) {
  constexpr std::chrono::milliseconds kDraftPause{300};
  reading = std::thread([&runtime, model, prompt] {
    const auto read = runtime.readAhead(
        {.modelPath = model, .instructions = kInstructions, .prompt = prompt, .maxTokens = 220, .wholePrompt = true});
    if (!read) std::fputs(qPrintable(read.error().message), stderr);
  });
  std::this_thread::sleep_for(std::max(pause - kDraftPause, std::chrono::milliseconds(0)));
  return [&reading] { reading.join(); };
}

// How many tokens of the prompt come after the first place where the message appears, which no read-ahead before
// the user stops writing can read.
int tokensAfterMessage(LocalModelRuntime& runtime, const QString& model, int turn, const QString& message) {
  const auto tokens = [&](const QString& prompt, bool start) {
    return runtime
        .measure({.modelPath = model,
                  .instructions = kInstructions,
                  .prompt = prompt,
                  .maxTokens = 220,
                  .readAheadOnly = start})
        .valueOr({})
        .promptTokens;
  };
  return tokens(coachPrompt(turn, true, message), false) - tokens(knownStart(turn, true, message), true);
}

void report(benchmark::State& state, const std::vector<Timed>& turns) {
  const auto median = [&](auto of) {
    std::vector<double> values;
    for (const Timed& turn : turns) values.push_back(of(turn));
    std::ranges::sort(values);
    return values[values.size() / 2];
  };
  state.counters["first_piece_s"] = median([](const Timed& turn) { return turn.firstPiece; });
  state.counters["first_piece_max_s"] = std::ranges::max(turns, {}, &Timed::firstPiece).firstPiece;
  state.counters["ahead_wait_s"] = median([](const Timed& turn) { return turn.aheadWait; });
  state.counters["after_message_tokens"] = median([](const Timed& turn) { return turn.afterMessage; });
  state.counters["whole_s"] = median([](const Timed& turn) { return turn.whole; });
  state.counters["prompt_tokens"] = median([](const Timed& turn) { return turn.promptTokens; });
  state.counters["read_tokens_per_s"] = median([](const Timed& turn) { return turn.promptTokens / turn.firstPiece; });
  // Pieces after the first, over the time after it; random weights never stop before the limit.
  state.counters["write_tokens_per_s"] =
      median([](const Timed& turn) { return (turn.pieces - 1) / (turn.whole - turn.firstPiece); });
  state.counters["peak_MB"] = peakResidentMegabytes();
}

// A conversation's first turn, with the journal's material or without. As the coach's first message after a quiet
// while has it, the model is loaded and all of the prompt read; or, with `ahead`, as it has it when the coach has had
// the model read the prompt's start on opening, only the rest.
void firstTurn(benchmark::State& state, const QString& model, bool journal, bool ahead) {
  std::vector<Timed> turns;
  for (auto _ : state) {
    LocalModelRuntime runtime;
    if (ahead) readAhead(runtime, model, knownStart(0, journal));
    turns.push_back(timedTurn(runtime, model, coachPrompt(0, journal, userMessage(0))));
  }
  report(state, turns);
}

// The turns of a conversation after the first: the prompt grows by a turn each time until the coach's window of
// messages is full, and then keeps the latest of them, the oldest falling off; with `ahead`, the next prompt's start is
// read after each reply, and with `typed` also as far as the message goes each time the user pauses between its words,
// the last time before they send it (the coach has the whole prompt of the draft so far read in such a pause, of which
// the next word leaves no more). With `pause`, the user waits that long after the last word before sending it, and the
// coach has the model read the whole prompt meanwhile.
void nextTurns(benchmark::State& state, const QString& model, bool ahead, bool typed,
               std::optional<std::chrono::milliseconds> pause) {
  LocalModelRuntime runtime;
  timedTurn(runtime, model, coachPrompt(0, true, userMessage(0)));
  std::vector<Timed> turns;
  for (auto _ : state) {
    const int turn = int(turns.size()) + 1;
    const QString message = userMessage(turn);
    const QString prompt = coachPrompt(turn, true, message);
    if (ahead) readAhead(runtime, model, knownStart(turn, true));
    for (qsizetype space = message.indexOf(' '); typed && space >= 0; space = message.indexOf(' ', space + 1))
      readAhead(runtime, model, knownStart(turn, true, message.left(space + 1)));
    if (typed) readAhead(runtime, model, knownStart(turn, true, message));
    std::thread reading;
    const std::function<void()> sent = pause ? readWholeAheadFor(runtime, model, prompt, *pause, reading) : nullptr;
    turns.push_back(timedTurn(runtime, model, prompt, sent));
    turns.back().afterMessage = tokensAfterMessage(runtime, model, turn, message);
    // Each turn on a line of its own, for the worst of them is where the time goes.
    std::fprintf(stderr, "NextTurns%s%s%s turn %d: first piece %.2f s, %d tokens read, whole %.2f s\n",
                 ahead ? "/ReadAhead" : "", typed ? "/Typed" : "",
                 pause ? qPrintable(QString("/Pause:%1ms").arg(pause->count())) : "", turn, turns.back().firstPiece,
                 turns.back().promptTokens, turns.back().whole);
  }
  report(state, turns);
}

// A turn of a conversation past the coach's window, whose prompt keeps only its latest messages: with `typed`, as the
// coach has it once the user has written the message, the prompt read ahead as far as the message goes (after the
// reply before it, and as the user wrote); without, as it has it with nothing read, after the model was left to unload,
// the loading timed too. Each time with a message of its own; quicker to run than the turns before it, as on fewer
// processors.
void lateTurn(benchmark::State& state, const QString& model, bool typed) {
  constexpr int kTurn = 15;
  std::optional<LocalModelRuntime> kept;
  if (typed) readAhead(kept.emplace(), model, knownStart(kTurn, true));
  std::vector<Timed> turns;
  for (auto _ : state) {
    const QString message = userMessage(kTurn) + QString(" Take %1.").arg(turns.size() + 1);
    std::optional<LocalModelRuntime> fresh;
    LocalModelRuntime& runtime = typed ? *kept : fresh.emplace();
    if (typed) readAhead(runtime, model, knownStart(kTurn, true, message));
    turns.push_back(timedTurn(runtime, model, coachPrompt(kTurn, true, message)));
    turns.back().afterMessage = tokensAfterMessage(runtime, model, kTurn, message);
    std::fprintf(stderr, "LateTurn%s take %zu: first piece %.2f s, %d tokens read, whole %.2f s\n",
                 typed ? "/ReadAhead/Typed" : "", turns.size(), turns.back().firstPiece, turns.back().promptTokens,
                 turns.back().whole);
  }
  report(state, turns);
}

// Only with a model to run.
[[maybe_unused]] const bool registered = [] {
  if (const std::optional<QString> model = benchModel()) {
    for (const bool ahead : {false, true}) {
      const std::string read = ahead ? "/ReadAhead" : "";
      for (const bool journal : {false, true}) {
        benchmark::RegisterBenchmark(("BM_LocalModelFirstTurn" + std::string(journal ? "/Journal" : "") + read).c_str(),
                                     firstTurn, *model, journal, ahead)
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(3);
      }
      for (const bool typed : ahead ? std::initializer_list<bool>{false, true} : std::initializer_list<bool>{false}) {
        benchmark::RegisterBenchmark(("BM_LocalModelNextTurns" + read + (typed ? "/Typed" : "")).c_str(), nextTurns,
                                     *model, ahead, typed, std::nullopt)
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(9);
      }
    }
    // A conversation as long as the coach's window and as long again: the turns from the tenth on drop its oldest
    // messages.
    benchmark::RegisterBenchmark("BM_LocalModelNextTurns/ReadAhead/Typed/Turns:20", nextTurns, *model, true, true,
                                 std::nullopt)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(20);
    for (const bool typed : {false, true}) {
      benchmark::RegisterBenchmark(("BM_LocalModelLateTurn" + std::string(typed ? "/ReadAhead/Typed" : "")).c_str(),
                                   lateTurn, *model, typed)
          ->Unit(benchmark::kSecond)
          ->UseRealTime()
          ->Iterations(3);
    }
    // The user pauses after the last word before sending: a moment, or a second or two to read the message over.
    for (const int pause : {300, 1000, 2000}) {
      benchmark::RegisterBenchmark(
          ("BM_LocalModelNextTurns/ReadAhead/Typed/Pause:" + std::to_string(pause) + "ms").c_str(), nextTurns, *model,
          true, true, std::chrono::milliseconds(pause))
          ->Unit(benchmark::kSecond)
          ->UseRealTime()
          ->Iterations(9);
    }
  }
  return true;
}();

}  // namespace
}  // namespace tavi::host
