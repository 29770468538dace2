#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QProcess>

#include <fstream>
#include <random>

#include "app/coach/chat_service.h"
#include "app/coach/context_pack.h"
#include "app/coach/local_model_files.h"
#include "app/coach/local_prompt.h"
#include "app/coach/reply_shaper.h"
#include "app/model/testing/check_in_builder.h"
#include "app/state/testing/controller_rig.h"
#include "base/crypto.h"
#include "base/file_digest.h"
#include "base/files.h"
#include "base/testing/event_loop.h"

namespace tavi {
namespace {

const DateTime kNow = DateTime::local(2025, 3, 5, 12);

QString prose(int bytes) {
  static const QStringList words{"the", "deploy", "and", "review", "but", "I", "feel", "stuck,", "because", "why?"};
  std::mt19937 random(7);
  QString text;
  while (text.size() < bytes) text += words[random() % words.size()] + ' ';
  return text.left(bytes);
}

std::vector<TranscriptTurn> chatOf(int count, int length) {
  std::vector<TranscriptTurn> turns;
  for (int i = 0; i < count; ++i) turns.push_back({i % 2 ? kAssistantRole : kUserRole, prose(length)});
  return turns;
}

void RoutingScoresOf10kBText(benchmark::State& state) {
  const auto chat = chatOf(12, 200);
  const QString text = prose(10'000);
  for (auto _ : state) {
    const QStringList reasons = escalationReasons(chat, text);
    const int complexity = complexityScore(text);
    benchmark::DoNotOptimize(psychTemperature(complexity, reasons, userTurnCount(chat)) + riskScore(reasons));
  }
}
BENCHMARK(RoutingScoresOf10kBText)->Unit(benchmark::kMillisecond);

void LocalPromptFor25Messages(benchmark::State& state) {
  ScratchStore store;
  FakeClock clock(kNow);
  const LocalPromptBuilder builder(store.settings(), [](const QString&) { return std::optional<BotPersona>(); }, clock);
  const auto chat = chatOf(25, 600);
  qsizetype bytes = 0;
  for (auto _ : state) {
    const LocalContext context = builder.localContext(
        {.latestUserText = chat.back().content, .messages = chat, .conversationTurnCount = 13, .personaKey = "Ostel"});
    bytes = LocalPromptBuilder::buildPrompt(context.map, context.recentMessages, {}).toUtf8().size();
  }
  state.counters["prompt_kB"] = double(bytes) / 1024;
}
BENCHMARK(LocalPromptFor25Messages)->Unit(benchmark::kMillisecond);

void ContextPackOf900CheckInsAnd365DemandDays(benchmark::State& state) {
  std::vector<CheckIn> checkIns;
  std::mt19937 random(3);
  using enum TaviDerailer;
  for (int i = 0; i < 900; ++i)
    checkIns.push_back(checkInAt(kNow - minutes(i * 143))
                           .rated(int(random() % 5) + 1)
                           .mood(int(random() % 40), int(random() % 20))
                           .derailers({TaviDerailer(random() % 8)})
                           .held(random() % 2)
                           .note(i % 3 ? QString() : prose(300)));
  std::vector<ContextPackDemandDay> days;
  for (int i = 0; i < 365; ++i)
    days.push_back({.date = kNow.localDate().plusDays(-i).midnight(),
                    .densityZ = 0.5,
                    .retryStorms = i % 4,
                    .longestBlockMinutes = 60,
                    .maturityDays = 30,
                    .baselineImmature = false});
  const ContextPackInputs inputs{.checkIns = checkIns,
                                 .includeReflections = true,
                                 .startingModel = exampleStartingModel(kNow - elapsedDays(200)),
                                 .demandDays = days,
                                 .labelOf = bandLabelsOr("Steady"),
                                 .now = kNow};
  qsizetype bytes = 0;
  for (auto _ : state) bytes = Json(*buildContextPack(inputs)).dump().size();
  state.counters["pack_kB"] = double(bytes) / 1024;
}
BENCHMARK(ContextPackOf900CheckInsAnd365DemandDays)->Unit(benchmark::kMillisecond);

void OneMegabyteOfEventsByteByByte(benchmark::State& state) {
  QByteArray stream;
  while (stream.size() < (1 << 20))
    stream += R"(data: {"choices":[{"delta":{"content":"a few words, é and 🙂 "}}]})"
              "\n\n: ping\n";
  for (auto _ : state) {
    qsizetype delivered = 0;
    ChatEventStreamReader reader([&](const QString& delta) { delivered += delta.size(); });
    for (qsizetype at = 0; at < stream.size(); ++at) std::ignore = reader.feed(QByteArrayView(stream).sliced(at, 1));
    std::ignore = reader.finish();
    benchmark::DoNotOptimize(delivered);
  }
}
BENCHMARK(OneMegabyteOfEventsByteByByte)->Unit(benchmark::kMillisecond);

void TenThousandShapedPieces(benchmark::State& state) {
  const QStringList pieces{"The fix ",          "— a small one — ", "landed", " today. ",
                           "Run `make — all` ", "and then ",        "rest."};
  for (auto _ : state) {
    int handed = 0;
    ReplyShaper shaper([&](const QString&) { ++handed; });
    for (int i = 0; i < 10'000; ++i) shaper.add(pieces[i % pieces.size()]);
    shaper.flush();
    benchmark::DoNotOptimize(handed);
  }
}
BENCHMARK(TenThousandShapedPieces)->Unit(benchmark::kMillisecond);

void SaveA200TurnConversation(benchmark::State& state) {
  ControllerRig rig(kNow);
  const auto chat = chatOf(200, 300);
  TurnFeedbackByIndex turns;
  for (int i = 1; i < 200; i += 2) turns[i] = {.route = ChatTurnRoute::cloud, .helpful = i % 4 == 1};
  int saved = 0;
  for (auto _ : state)
    if (!rig->conversations().recordCoachConversation(fmt("chat-{}", saved++ % 4), chat, turns, kNow))
      state.SkipWithError("The save failed");
}
BENCHMARK(SaveA200TurnConversation)->Unit(benchmark::kMillisecond);

double statusMegabytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
  return 0;
}

// 200 MiB from a file server in a process of its own, so that only the download's own memory counts.
void DownloadA200MiBModelOverLoopback(benchmark::State& state) {
  constexpr qsizetype kSize = 200 << 20;
  const ScratchHome home;
  ScratchFolder served;
  QFile file(served.path("model.gguf"));
  if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("No scratch file");
  const QByteArray block = randomBytes(1 << 20);
  for (qsizetype written = 0; written < kSize; written += block.size()) file.write(block);
  file.close();
  const QString digest = waitFor(fileSha256Hex(served.path("model.gguf"))).valueOr("");

  const int port = 20000 + int(QDateTime::currentMSecsSinceEpoch() % 20000);
  QProcess server;
  server.start("python3",
               {"-m", "http.server", "--bind", "127.0.0.1", QString::number(port), "--directory", served.path()});
  if (!server.waitForStarted()) return state.SkipWithError("No file server");
  ScratchStore store;
  OfflineModelCatalogue catalogue = OfflineModelCatalogue::standard();
  catalogue.qwenDefault.downloadUrl = fmt("http://127.0.0.1:{}/model.gguf", port);
  catalogue.qwenDefault.sha256 = digest;
  LocalModelFiles model(store.settings(), home.path("offline_models"), catalogue);
  HttpClient probe;
  if (!waitUntil([&] { return waitFor(probe.send({.url = fmt("http://127.0.0.1:{}/", port)})).ok(); }, 10s))
    return state.SkipWithError("The file server did not start");

  double addedMegabytes = 0;
  for (auto _ : state) {
    (void)removeFile(home.path("offline_models/qwen3_5_2b_q4.gguf"));
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = statusMegabytes("VmRSS:");
    if (!waitFor(model.downloadOfflineModel())) state.SkipWithError("The download failed");
    addedMegabytes = std::max(addedMegabytes, statusMegabytes("VmHWM:") - before);
  }
  state.counters["added_MB"] = addedMegabytes;
  server.kill();
  server.waitForFinished();
}
BENCHMARK(DownloadA200MiBModelOverLoopback)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tavi
