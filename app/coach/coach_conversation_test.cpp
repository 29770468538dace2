#include "app/coach/coach_conversation.h"

#include "app/coach/local_ai_service.h"
#include "app/coach/testing/fake_local_model_host.h"
#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct CoachConversations : testing::Test {
  CoachConversations() { rig.onboard(); }

  // A machine whose own model answers.
  LocalAiService& machine() {
    host.status = Json(JsonObject{{"available", true}, {"simulated", false}});
    EXPECT_TRUE(rig.store.settings().setValue(coach_settings::kPreferAppleIntelligence, true));
    return local.emplace(LocalAiService::Services{.settings = rig.store.settings(),
                                                  .messenger = rig.appSide,
                                                  .clock = rig.clock,
                                                  .modelFolder = "/nowhere",
                                                  .coachReachable = false});
  }

  // A machine with the coach's model downloaded.
  LocalAiService& downloaded() {
    const QString path = rig.store.paths().folder + "/model.gguf";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(209715200));
    EXPECT_TRUE(rig.store.settings().setValues(
        {{coach_settings::kModelPath, path}, {coach_settings::kModelVersion, "qwen-3.5-2b-instruct-q4"}}));
    return local.emplace(LocalAiService::Services{.settings = rig.store.settings(),
                                                  .messenger = rig.appSide,
                                                  .clock = rig.clock,
                                                  .modelFolder = "/nowhere",
                                                  .coachReachable = false});
  }

  // Runs a task to its end, with the clock moving on as the replies' words wait for it.
  template <class T>
  void finish(Task<T> task) {
    bool done = false;
    TaskScope scope;
    scope.start([&]() -> Task<> {
      co_await std::move(task);
      done = true;
    });
    ASSERT_TRUE(waitUntil([&] {
      rig.clock.advance(20ms);
      return done;
    }));
  }

  ControllerRig rig;
  FakeLocalModelHost host{rig.hostSide};
  std::optional<LocalAiService> local;
  QStringList told;
  QStringList shown;  // The reply's text each time the conversation changed while a turn ran.
};

TEST_F(CoachConversations, ShowALocalReplyPieceByPieceAsItIsWrittenAndKeepItWithItsRoute) {
  host.reply = Json("One — two. Three.");
  CoachConversation chat(rig.controller(), {.localAi = &machine()},
                         {.tell = [&](const QString& text) { told.append(text); }});
  const Subscription watching = chat.listen([&] {
    if (chat.messages().size() == 2) shown.append(chat.messages()[1].text);
  });
  finish(chat.loadRunLocation());
  finish(chat.send("How do I rest?"));
  EXPECT_TRUE(told.isEmpty()) << told.join(" / ").toStdString();
  ASSERT_EQ(chat.messages().size(), 2u);
  EXPECT_EQ(chat.messages()[1].text, "One. Two. Three.") << "shaped as the Coach's stream is";
  EXPECT_GT(shown.size(), 1) << "shown before the whole reply was there";
  EXPECT_EQ(chat.routeOf(1), ChatTurnRoute::onDevice);
  EXPECT_FALSE(chat.sending());
  EXPECT_FALSE(chat.stoppable());
  const auto& logs = rig->conversations().conversationLogsByTime();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(rig->conversations().storedTurnRows(logs[0].conversationId).at(1).route, ChatTurnRoute::onDevice);
}

TEST_F(CoachConversations, StopAReplyWhereItIsAndTakeTheNextTurn) {
  host.reply = Json("Here is a thought.");
  host.held.emplace();
  CoachConversation chat(rig.controller(), {.localAi = &machine()}, {});
  finish(chat.loadRunLocation());
  TaskScope turn;
  turn.start(chat.send("How do I rest?"));
  ASSERT_TRUE(waitUntil([&] { return chat.stoppable(); }));
  chat.stop();
  ASSERT_TRUE(waitUntil([&] { return !chat.stoppable(); }));
  EXPECT_EQ(chat.messages().back().text, "(No response.)");
  host.held.reset();
  finish(chat.send("And now?"));
  EXPECT_EQ(chat.messages().back().text, "Here is a thought.");
  EXPECT_EQ(rig->conversations().conversationLogsByTime().front().turnCount, 4);
}

TEST_F(CoachConversations, HaveTheModelReadTheNextPromptsStartOnOpeningAndAfterEachReply) {
  CoachConversation chat(rig.controller(), {.localAi = &downloaded()}, {});
  finish(chat.loadRunLocation());
  ASSERT_TRUE(waitUntil([&] { return host.readAheads.size() == 1; }));
  host.reply = Json("What slipped?");
  finish(chat.send("The deploy slipped"));
  ASSERT_TRUE(waitUntil([&] { return host.readAheads.size() == 2; }));
  EXPECT_TRUE(host.generations.at(0)["prompt"].toText().startsWith(host.readAheads[0]["prompt"].toText()));
  const QString next = host.readAheads[1]["prompt"].toText();
  EXPECT_TRUE(next.contains("The deploy slipped") && next.contains("What slipped?")) << next;
}

TEST_F(CoachConversations, HaveTheModelReadWhatTheUserWritesOnceTheyPauseStopWhenTheyWriteOnAndNotWhileATurnRuns) {
  // As the pane does, the composer empties once the message is sent.
  CoachConversation* sent = nullptr;
  CoachConversation chat(rig.controller(), {.localAi = &downloaded()}, {.took = [&] { sent->writing(""); }});
  sent = &chat;
  finish(chat.loadRunLocation());
  ASSERT_TRUE(waitUntil([&] { return host.readAheads.size() == 1; }));
  const auto lastStart = [&] { return host.readAheads.back()["prompt"].toText(); };
  chat.writing("The dep");
  rig.clock.advance(100ms);
  chat.writing("The deploy");
  rig.clock.advance(300ms);
  ASSERT_TRUE(waitUntil([&] { return host.readAheads.size() == 2; }));
  // The whole prompt that sending the draft would ask, once, however long the pause.
  EXPECT_TRUE(host.readAheads.back()["whole"].isTrue());
  EXPECT_TRUE(lastStart().contains(R"("content":"The deploy")")) << lastStart();
  chat.writing("The deploy");
  rig.clock.advance(1s);
  EXPECT_FALSE(waitUntil([&] { return host.readAheads.size() > 2; }, 50ms)) << "the draft is as it was";
  EXPECT_EQ(host.readAheadStops, 0);
  // Writing on stops it at once, before the next pause.
  chat.writing("  ");
  EXPECT_TRUE(waitUntil([&] { return host.readAheadStops == 1; }));
  rig.clock.advance(1s);
  ASSERT_TRUE(waitUntil([&] { return host.readAheads.size() == 3; }));
  EXPECT_TRUE(lastStart().endsWith(R"("content":")")) << "a blank draft is no part of it";

  // Sent as it was read ahead, the turn asks what the model read, and nothing stops it.
  chat.writing("The deploy slipped");
  rig.clock.advance(300ms);
  ASSERT_TRUE(waitUntil([&] { return host.readAheads.size() == 4; }));
  host.reply = Json("What slipped?");
  host.held.emplace();
  TaskScope turn;
  turn.start(chat.send("The deploy slipped"));
  ASSERT_TRUE(waitUntil([&] { return host.generations.size() == 1; }));
  EXPECT_EQ(host.generations[0]["prompt"].toText(), lastStart());
  chat.writing("It was the");
  rig.clock.advance(1s);
  EXPECT_FALSE(waitUntil([&] { return host.readAheads.size() > 4; }, 50ms)) << "the conversation is changing";
  host.held->resolve();
  ASSERT_TRUE(waitUntil([&] {
    rig.clock.advance(20ms);
    return host.readAheads.size() == 5;
  }));
  EXPECT_TRUE(lastStart().contains("What slipped?") && lastStart().contains(R"("content":"It was the")"))
      << lastStart();
  EXPECT_EQ(host.readAheadStops, 1) << "nothing of a draft was being read";
}

TEST_F(CoachConversations, SendTheirFeedbackAsAUsageEvent) {
  ASSERT_TRUE(rig.store.settings().setValue("consent_analytics", true));
  FakeBackend& backend = rig.connectBackend();
  const std::vector<CoachMessage> said{{true, "Rough morning"}, {false, "What made it rough?"}};
  CoachConversation seeded(rig.controller(), {.messages = said, .seedLabel = "week"}, {});
  seeded.recordFeedback(1, true);
  rig.clock.advance(1s);  // Each is filed under its own time.
  CoachConversation plain(rig.controller(), {.messages = said}, {});
  plain.recordFeedback(1, false);
  const auto feedback = [&] {
    return filtered(backend.usageEvents(), [](const Json& event) { return event["event"] == "chat feedback"; });
  };
  ASSERT_TRUE(waitUntil(
      [&] {
        rig.clock.advance(1min);
        return feedback().size() >= 2;
      },
      10s));
  const auto events = feedback();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["properties"]["seed_source"], Json("week"));
  EXPECT_EQ(events[0]["properties"]["helpful"], Json(true));
  EXPECT_TRUE(events[1]["properties"]["seed_source"].isAbsent());
  EXPECT_EQ(rig->conversations().storedTurnRows(rig->conversations().conversationLogsByTime()[0].conversationId).at(1),
            (TurnFeedbackRow{.helpful = true}));
}

}  // namespace
}  // namespace tavi
