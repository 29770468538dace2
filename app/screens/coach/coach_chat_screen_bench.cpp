#include <benchmark/benchmark.h>

#include <chrono>

#include "app/coach/local_ai_service.h"
#include "app/coach/testing/fake_local_model_host.h"
#include "app/design/testing/screen_driver.h"
#include "app/screens/coach/coach_chat_screen.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/state_areas.h"
#include "app/state/testing/controller_rig.h"
#include "base/lists.h"
#include "base/paths.h"

namespace tavi {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr char kReply[] =
    "That week had **three** long afternoons, and the mornings held up. Meetings took two of them; the third went to "
    "a release.\n\n- Keep the mornings clear\n- Move one meeting\n\nWhat would you protect first?";

// A chat that answers on this machine, through the host's on-device model.
struct CoachRig {
  CoachRig() {
    rig.onboard();
    static_cast<void>(rig->settings().set(AppFlag::conversationIntroSeen, true));
    host.status = Json(JsonObject{{"available", true}, {"simulated", false}, {"reason", "ok"}});
    rig.store.settings().setValue(coach_settings::kPreferAppleIntelligence, true);
  }

  void show(UiDriver& ui, Widget page) { ui.show(TaviControllerScope{rig.controller(), inAppFrame(std::move(page))}); }

  ControllerRig rig;
  FakeLocalModelHost host{rig.hostSide};
  LocalAiService local{{.settings = rig.store.settings(),
                        .messenger = rig.appSide,
                        .clock = rig.clock,
                        .modelFolder = homeDirectory() + "/offline_models"}};
};

void report(benchmark::State& state, std::vector<Milliseconds> frames) {
  sortBy(frames);
  state.counters["p95_ms"] = frames[frames.size() * 95 / 100].count();
  state.counters["max_ms"] = frames.back().count();
  state.counters["frames"] = double(frames.size());
}

// 200 messages, scrolled through a step at a time.
void coach_scroll_frame(benchmark::State& state) {
  constexpr QPointF kOverTheList{500, 400};
  constexpr double kStep = 60;
  CoachRig coach;
  std::vector<CoachMessage> messages;
  TurnFeedbackByIndex rows;
  for (int i = 0; i < 200; ++i) {
    messages.push_back(i % 2 ? CoachMessage{.isUser = false, .text = kReply}
                             : CoachMessage{.isUser = true, .text = fmt("Question {} about my week?", i)});
    if (i % 2) rows[i] = {.route = ChatTurnRoute::onDevice};
  }
  UiDriver ui({}, {.size = {1100, 800}, .clock = &coach.rig.clock});
  coach.show(ui, CoachChatScreen{.localAi = &coach.local, .seededMessages = messages, .storedTurnRows = rows});
  ui.settle();
  std::vector<Milliseconds> frames;
  double direction = -kStep;
  for (auto _ : state) {
    if (frames.size() % 100 == 0) direction = -direction;
    const auto start = std::chrono::steady_clock::now();
    ui.scrollAt(kOverTheList, direction);
    frames.emplace_back(std::chrono::steady_clock::now() - start);
  }
  report(state, std::move(frames));
}
BENCHMARK(coach_scroll_frame)->Iterations(400)->Unit(benchmark::kMillisecond);

// A reply of 2,000 pieces, each its own sentence, drawn frame by frame as it arrives.
void coach_stream_frame(benchmark::State& state) {
  constexpr int kPieces = 2000;
  constexpr Duration kBetweenPieces = 18ms;
  QStringList words;
  for (int i = 0; i < kPieces; ++i) words.append(i % 40 == 39 ? "Fine.\n\nNext." : "Fine.");
  std::vector<Milliseconds> frames;
  for (auto _ : state) {
    state.PauseTiming();
    CoachRig coach;
    coach.host.reply = Json(words.join(' '));
    UiDriver ui({}, {.size = {1100, 800}, .clock = &coach.rig.clock});
    coach.show(ui, CoachChatScreen{.localAi = &coach.local});
    ui.settle();
    ui.enterText(byKey("coach-composer"), "Tell me about my week");
    ui.press(Qt::Key_Return);
    state.ResumeTiming();
    for (int frame = 0; frame < kPieces + 20; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      ui.pump(kBetweenPieces);
      frames.emplace_back(std::chrono::steady_clock::now() - start);
    }
  }
  report(state, std::move(frames));
}
BENCHMARK(coach_stream_frame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
