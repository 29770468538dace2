#include "app/screens/coach/coach_chat_screen.h"

#include "app/coach/local_ai_service.h"
#include "app/coach/testing/fake_local_model_host.h"
#include "app/model/testing/check_in_builder.h"
#include "app/screens/check_in/check_in_dialog.h"
#include "app/screens/coach/coach_views.h"
#include "app/screens/coach/reply_markdown.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/state/state_areas.h"
#include "base/files.h"
#include "base/paths.h"
#include "tests/fakes/scripted_server.h"

namespace tavi {
namespace {

constexpr char kChat[] = "POST /chat/responses";

QByteArray streamOf(const QString& reply) {
  const Json delta(JsonObject{{"choices", JsonArray{JsonObject{{"delta", JsonObject{{"content", reply}}}}}}});
  return "data: " + delta.dump() + "\n\ndata: [DONE]\n\n";
}

class CoachChat : public testing::Test {
 protected:
  CoachChat() { rig.onboard(); }

  void introSeen() { ASSERT_TRUE(rig->settings().set(AppFlag::conversationIntroSeen, true)); }

  // A machine that answers on its own, through the host's on-device model. The model file has no download address
  // unless the catalogue gives one.
  LocalAiService& localModel(bool available, OfflineModelCatalogue catalogue = OfflineModelCatalogue::standard()) {
    host.status = Json(JsonObject{{"available", available}, {"simulated", false}, {"reason", "ok"}});
    EXPECT_TRUE(rig.store.settings().setValue(coach_settings::kPreferAppleIntelligence, true));
    return local.emplace(LocalAiService::Services{.settings = rig.store.settings(),
                                                  .messenger = rig.appSide,
                                                  .clock = rig.clock,
                                                  .modelFolder = homeDirectory() + "/offline_models",
                                                  .catalogue = std::move(catalogue),
                                                  .coachReachable = rig->account().apiClient.hasBackend()});
  }

  static OfflineModelCatalogue downloadableFrom(const QString& url) {
    OfflineModelCatalogue catalogue = OfflineModelCatalogue::standard();
    catalogue.qwenDefault.downloadUrl = url;
    catalogue.qwenDefault.sha256 = QString(64, u'0');
    return catalogue;
  }

  void send(UiDriver& ui, const QString& text) {
    ui.enterText(byKey("coach-composer"), text);
    ui.press(Qt::Key_Return);
    ui.settle();
  }

  ServicesRig rig;
  FakeLocalModelHost host{rig.hostSide};
  std::optional<LocalAiService> local;
};

TEST_F(CoachChat, TheIntroductionShowsUntilStartTalking) {
  {
    UiDriver ui = rig.show(CoachPage{});
    ui.settle();
    ASSERT_TRUE(ui.has("Talk to your data"));
    ui.press(Qt::Key_Escape);
    ui.settle();
    EXPECT_FALSE(ui.has("Talk to your data"));
  }
  EXPECT_FALSE(rig->settings().isOn(AppFlag::conversationIntroSeen));
  {
    UiDriver ui = rig.show(CoachPage{});
    ui.settle();
    ui.tap("Start talking");
    ui.settle();
  }
  EXPECT_TRUE(rig->settings().isOn(AppFlag::conversationIntroSeen));
  UiDriver ui = rig.show(CoachPage{});
  ui.settle();
  EXPECT_FALSE(ui.has("Talk to your data"));
  EXPECT_TRUE(ui.has("Ask about your week, or what to try next."));
}

TEST_F(CoachChat, EnterSendsShiftEnterBreaksTheLineAndACompositionNeverSends) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  backend.answerChat({"Tell me ", "more."});
  UiDriver ui = rig.show(CoachPage{});
  ui.settle();
  ui.enterText(byKey("coach-composer"), "Rough day");
  ui.compose("ni");
  ui.press(Qt::Key_Return);
  ui.compose("");
  ui.press(Qt::Key_Return, Qt::ShiftModifier);
  ui.type("really");
  ui.settle();
  EXPECT_EQ(backend.count(kChat), 0);
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor("Tell me more."));
  EXPECT_LT(ui.rectOf("Tell me more.").width(), 150) << "a short reply's bubble fits it";
  ASSERT_EQ(backend.count(kChat), 1);
  const Json sent = backend.last(kChat).json()["messages"];
  EXPECT_EQ(sent, Json(JsonArray{JsonObject{{"role", "user"}, {"content", "Rough day\nreally"}}}));
  EXPECT_TRUE(ui.has("Cloud"));
  EXPECT_EQ(backend.last(kChat).headers.value("X-Purpose"), "Ostel");
  EXPECT_EQ(rig->conversations().conversationLogsByTime().size(), 1);
}

TEST_F(CoachChat, AReplyThatIsStillComingStopsFromTheKeyboardAndTheNextMessageGoes) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  const Promise<> held = backend.hold(kChat);
  UiDriver ui = rig.show(CoachPage{});
  ui.settle();
  send(ui, "Rough day");
  ASSERT_TRUE(waitUntil([&] { return backend.count(kChat) == 1; }));
  ui.press(Qt::Key_Tab);
  ui.settle();
  ASSERT_EQ(ui.focusedLabel(), "Stop");
  ui.press(Qt::Key_Space);
  ui.settle();
  EXPECT_FALSE(ui.has("Stop"));
  EXPECT_TRUE(ui.has("(No response.)"));

  backend.answerChat({"Sure."});
  held.resolve();
  send(ui, "Still there?");
  ASSERT_TRUE(ui.waitFor("Sure."));
  EXPECT_EQ(backend.count(kChat), 2);
}

TEST_F(CoachChat, WithNowhereToRunTheMessageWaitsInTheComposer) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(false)});
  ui.settle();
  ASSERT_TRUE(ui.has("Where should this chat run?"));
  EXPECT_TRUE(ui.has("Check again"));
  send(ui, "Hello there");
  const QString snack = "Choose where this chat runs first: on this Mac, or the Coach in the cloud.";
  ASSERT_TRUE(ui.has(snack));
  EXPECT_LE(ui.rectOf(snack).bottom(), ui.rectOf(byKey("coach-composer")).top());
  EXPECT_TRUE(ui.has("Hello there"));
  EXPECT_FALSE(ui.has(byKey("coach-messages")));
  EXPECT_EQ(backend.count(kChat), 0);

  backend.answerChat({"Sure."});
  ui.tap("Use the Coach");
  ui.settle();
  EXPECT_FALSE(ui.has("Where should this chat run?"));
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor("Sure."));
  EXPECT_EQ(backend.count(kChat), 1);
}

TEST_F(CoachChat, TheSummaryIsSentOnlyAfterConsentAndShowsWhatWasSent) {
  introSeen();
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.clock.now() - 2h)});
  FakeBackend& backend = rig.connectBackend();
  backend.answerChat({"Grounded."});
  UiDriver ui = rig.show(CoachPage{});
  ui.settle();

  send(ui, "How was my week?");
  ASSERT_TRUE(ui.has("Share a summary with the Coach?"));
  ui.press(Qt::Key_Escape);
  ui.settle();
  EXPECT_EQ(backend.count(kChat), 0);
  EXPECT_FALSE(ui.has(byKey("coach-messages")));

  ui.press(Qt::Key_Return);
  ui.settle();
  ui.tap("Send without summary");
  ASSERT_TRUE(ui.waitFor("Grounded."));
  EXPECT_TRUE(backend.last(kChat).json()["metadata"].isAbsent());
  EXPECT_TRUE(ui.has("Cloud"));

  send(ui, "And today?");
  ui.tap("Allow & send");
  ASSERT_TRUE(ui.waitFor("Cloud \u00b7 pack sent"));
  EXPECT_TRUE(rig->consents().switches.cloudCoachGranted());
  const Json metadata = backend.last(kChat).json()["metadata"];
  EXPECT_EQ(metadata["source"], "desktop-context-pack");
  ui.tap("Cloud \u00b7 pack sent");
  ui.settle();
  ASSERT_TRUE(ui.has("What this turn sent"));
  EXPECT_TRUE(ui.has(metadata.dumpText(2)));
  ui.tap("Done");
  ui.settle();

  send(ui, "Thanks");
  EXPECT_FALSE(ui.has("Share a summary with the Coach?"));
  ASSERT_TRUE(waitUntil([&] { return backend.count(kChat) == 3; }));
  EXPECT_EQ(backend.last(kChat).json()["metadata"]["source"], "desktop-context-pack");
}

TEST_F(CoachChat, FailuresKeepTheMessageForAnotherTryAndSayWhat) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  backend.answerOnce(kChat, JsonObject{{"error", "Too many requests"}}, 429);
  UiDriver ui = rig.show(CoachPage{});
  ui.settle();
  send(ui, "Are you there?");
  ASSERT_TRUE(ui.waitFor("Can't reach the Coach right now. Your message is still here. Try again in a minute."));
  EXPECT_TRUE(ui.has("Too many requests"));
  EXPECT_FALSE(ui.has(byLabel("Helpful")));
  EXPECT_TRUE(rig->conversations().conversationLogsByTime().empty());

  backend.answerChat({"Here now."});
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor("Here now."));
  EXPECT_EQ(backend.last(kChat).json()["messages"],
            Json(JsonArray{JsonObject{{"role", "user"}, {"content", "Are you there?"}}}));
  // Until the conversation is left, the failed turn stays in view.
  EXPECT_EQ(ui.count("Are you there?"), 2);
  const auto logs = rig->conversations().conversationLogsByTime();
  ASSERT_EQ(logs.size(), 1);
  const auto kept = rig->repository().store().transcripts().readTranscript(logs[0].conversationId);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 2u);
  EXPECT_EQ(rig->conversations().storedTurnRows(logs[0].conversationId).at(1).route, ChatTurnRoute::cloud);

  backend.answerChat({});
  send(ui, "Hello?");
  ASSERT_TRUE(ui.waitFor("(No response.)"));
}

TEST_F(CoachChat, WithNoServiceTheCoachIsNeverOfferedAndTheOnDeviceModelIs) {
  introSeen();
  ASSERT_TRUE(rig->consents().switches.grantCloudCoach());
  ASSERT_TRUE(rig->account().settings.setValue(kChatStartsWithCoach, true));
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(false)});
  ui.settle();
  ASSERT_TRUE(ui.has("Where should this chat run?"));
  EXPECT_TRUE(ui.has(byTextPart(kCoachNotHere)));
  EXPECT_TRUE(ui.has("Check again"));
  for (const char* coach : {"Use the Coach", "Start with the Coach from now on"}) EXPECT_FALSE(ui.has(coach)) << coach;
  send(ui, "Hello there");
  EXPECT_TRUE(ui.has("Set up the on-device model first: the Coach isn\u2019t available in this copy of Tavi."));
  EXPECT_FALSE(ui.has(byKey("coach-messages")));

  // A model put in place meanwhile is found when the message is sent again.
  host.status = Json(JsonObject{{"available", true}, {"simulated", false}});
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(20ms);
    return ui.has("On this Mac");
  }));
  EXPECT_TRUE(ui.has("A reply."));

  // A turn kept for the Coach where there is one is answered here.
  host.reply = Json("From here.");
  send(ui, "Can you read back my record over the last few weeks?");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(20ms);
    return ui.has("From here.");
  }));
  ui.pump(100ms);
  EXPECT_EQ(ui.count("On this Mac"), 2);
  EXPECT_FALSE(ui.has(byTextPart("The Coach can")));
}

TEST_F(CoachChat, WithNoDownloadAddressTheModelIsCopiedInByHandAndFoundOnCheckingAgain) {
  introSeen();
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(false)});
  ui.settle();
  const QString path = homeDirectory() + "/offline_models/qwen3_5_2b_q4.gguf";
  ASSERT_TRUE(ui.has("Where should this chat run?"));
  EXPECT_TRUE(ui.has(path));
  EXPECT_TRUE(ui.has(byLabel("Copy the path")));
  EXPECT_FALSE(ui.has("Download on-device model"));

  ui.tap("Check again");
  ASSERT_TRUE(ui.waitFor("No model file is at " + path + " yet."));
  ASSERT_TRUE(createFolder(homeDirectory() + "/offline_models"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(1024));
  ui.tap("Check again");
  ASSERT_TRUE(ui.waitFor("The file there is too small to be a valid on-device model (QWEN 2B (default))."));
  EXPECT_TRUE(ui.has("Where should this chat run?"));

  ASSERT_TRUE(file.resize(209715200));
  ui.tap("Check again");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(20ms);
    return !ui.has("Where should this chat run?");
  }));
  EXPECT_EQ(ui.focusedLabel(), "Message");
  send(ui, "Hello there");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(20ms);
    return ui.has("On this Mac");
  }));
  EXPECT_EQ(host.generations.at(0)["modelPath"], Json(path));
}

TEST_F(CoachChat, WhatIsWrittenInTheComposerIsReadByTheModelOnThisMachineOnceTheWritingPausesAndSentAsItWasRead) {
  introSeen();
  ASSERT_TRUE(createFolder(homeDirectory() + "/offline_models"));
  QFile file(homeDirectory() + "/offline_models/qwen3_5_2b_q4.gguf");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(209715200));
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(false)});
  ui.settle();
  ASSERT_TRUE(waitUntil([&] { return host.readAheads.size() == 1; }));
  ui.enterText(byKey("coach-composer"), "The deploy");
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(20ms);
    return host.readAheads.size() == 2;
  }));
  // The whole prompt that sending it would ask.
  const QString ahead = host.readAheads[1]["prompt"].toText();
  EXPECT_TRUE(host.readAheads[1]["whole"].isTrue());
  EXPECT_TRUE(ahead.contains(R"("content":"The deploy")")) << ahead;
  // Sent as it stands, it asks what the model read, and the composer's emptying does not stop the reading.
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(20ms);
    return !host.generations.empty();
  }));
  EXPECT_EQ(host.generations[0]["prompt"].toText(), ahead);
  EXPECT_EQ(host.readAheadStops, 0);
}

TEST_F(CoachChat, UseTheCoachByKeysLeavesTheFocusInTheComposer) {
  introSeen();
  rig.connectBackend();
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(false)});
  ui.settle();
  for (int presses = 0; presses < 30 && ui.focusedLabel() != "Use the Coach"; ++presses) ui.press(Qt::Key_Tab);
  ASSERT_EQ(ui.focusedLabel(), "Use the Coach");
  ui.press(Qt::Key_Space);
  ui.settle();
  EXPECT_FALSE(ui.has("Where should this chat run?"));
  EXPECT_EQ(ui.focusedLabel(), "Message");
}

TEST_F(CoachChat, AReplyShowsMarkupAsTextAndOpensOnlyWebLinksOnATap) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  backend.answerChat(
      {"Try <b>x</b> and ![the chart](https://example.test/chart.png) or [this](javascript:alert(1)) "
       "and [the guide](https://example.test/guide)."});
  UiDriver ui = rig.show(CoachPage{});
  ui.settle();
  send(ui, "Show me");
  ASSERT_TRUE(ui.waitFor(byTextPart("<b>x</b>")));
  EXPECT_TRUE(rig.launcher.opened.isEmpty());
  ui.tap(byLabel("this"));
  ui.tap(byLabel("the chart"));
  ui.tap(byLabel("the guide"));
  EXPECT_EQ(rig.launcher.opened, (QStringList{"https://example.test/chart.png", "https://example.test/guide"}));
}

TEST_F(CoachChat, AResumedConversationKeepsItsIdRoutesAndFeedback) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  backend.answerChat({"First reply."});
  QString resumed;
  {
    UiDriver ui = rig.show(CoachPage{.onResumeConversation = [&](const QString& id) { resumed = id; }});
    ui.settle();
    send(ui, "Hello");
    ASSERT_TRUE(ui.waitFor("First reply."));
    ui.tap(byLabel("Helpful"));
    ui.settle();
  }
  const auto logs = rig->conversations().conversationLogsByTime();
  ASSERT_EQ(logs.size(), 1);
  const QString id = logs[0].conversationId;
  {
    UiDriver ui = rig.show(CoachPage{.onResumeConversation = [&](const QString& chosen) { resumed = chosen; }});
    ui.settle();
    EXPECT_TRUE(ui.has("Your last conversation is kept on this Mac, on your Timeline."));
    ui.tap("Resume last chat");
    EXPECT_EQ(resumed, id);
  }
  backend.answerChat({"Second reply."});
  UiDriver ui = rig.show(CoachPage{.conversationId = id});
  ui.settle();
  EXPECT_TRUE(ui.has("First reply."));
  EXPECT_TRUE(ui.has("Cloud"));
  EXPECT_TRUE(ui.isChecked(byLabel("Helpful")));
  EXPECT_FALSE(ui.isChecked(byLabel("Not helpful")));
  send(ui, "Again");
  ASSERT_TRUE(ui.waitFor("Second reply."));
  ASSERT_EQ(rig->conversations().conversationLogsByTime().size(), 1);
  const TurnFeedbackByIndex rows = rig->conversations().storedTurnRows(id);
  EXPECT_EQ(rows.at(1), (TurnFeedbackRow{ChatTurnRoute::cloud, true}));
  EXPECT_EQ(rows.at(3).route, ChatTurnRoute::cloud);
}

TEST_F(CoachChat, ThePlanFlowRunsOnThisMachineToTheCommittedLine) {
  introSeen();
  const DayIntent seed{.currentPlan = "Walk at lunch"};
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(true), .seed = ShellIntent{seed}});
  ui.settle();
  ui.press(Qt::Key_Return);
  ui.settle();
  EXPECT_TRUE(ui.has("Let's take it one thing at a time. What matters most to you now?"));
  EXPECT_TRUE(ui.has("On this Mac"));
  send(ui, "My health");
  send(ui, "Long days");
  send(ui, QString(141, u'a'));
  EXPECT_TRUE(ui.has("That is a lot for one plan. Can you say the one small thing in a single line?"));
  const QString line = "Stretch " + QString(132, u'b');
  send(ui, line);
  EXPECT_TRUE(ui.has(byTextPart("Your plan in one line: \"" + line + "\"")));
  EXPECT_TRUE(host.generations.empty());

  ui.tap("Commit plan\u2026");
  ui.settle();
  ui.tap("Commit");
  ui.settle();
  EXPECT_TRUE(ui.has("Plan committed: " + line));
  const std::optional<PlanRecord> plan = rig->plans().activePlan();
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->planText, line);
  EXPECT_EQ(plan->transitionReason, "Changed via chat");
}

TEST_F(CoachChat, AReplyOnThisMachineIsLabelledAndCanGoToTheCoach) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  host.reply = Json("Here is a thought.");
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(true)});
  ui.settle();
  send(ui, "How do I rest?");
  ASSERT_TRUE(ui.waitFor(byTextPart("Here is a thought")));
  EXPECT_TRUE(ui.has("On this Mac"));
  EXPECT_EQ(backend.count(kChat), 0);

  backend.answerChat({"From the cloud."});
  ui.tap("Ask the Coach");
  ASSERT_TRUE(ui.waitFor("From the cloud."));
  EXPECT_EQ(backend.last(kChat).json()["messages"].items().at(2)["content"], "How do I rest?");
}

TEST_F(CoachChat, AReplyThisMachineIsStillWritingStopsAndTheNextMessageGoes) {
  introSeen();
  host.reply = Json("Here is a thought.");
  host.held.emplace();
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(true)});
  ui.settle();
  send(ui, "How do I rest?");
  ASSERT_TRUE(waitUntil([&] { return host.generations.size() == 1; }));
  ui.press(Qt::Key_Tab);
  ui.settle();
  ASSERT_EQ(ui.focusedLabel(), "Stop");
  ui.press(Qt::Key_Space);
  ui.settle();
  EXPECT_FALSE(ui.has("Stop"));
  EXPECT_TRUE(ui.has("(No response.)"));

  host.held.reset();
  send(ui, "And now?");
  ASSERT_TRUE(ui.waitFor(byTextPart("Here is a thought")));
  EXPECT_EQ(host.generations.size(), 2U);
}

TEST_F(CoachChat, AReflectionSendsItsSeedByItselfAndLinksTheCheckIn) {
  FakeBackend& backend = rig.connectBackend();
  backend.answerChat({"What stood out?"});
  UiDriver ui = rig.show(Text{"page"});
  const Future<bool> captured = showBlockCheckInSheet(
      ui.contextOf("page"), {.initialRating = 3, .reflectionChat = [](const ReflectionHandoff& seed) -> Widget {
                               return CoachChatScreen::forCheckIn(seed, nullptr);
                             }});
  ui.settle();
  ui.tap("Held");
  ui.tap("Help me reflect");
  ui.tap("Capture");
  ui.settle();
  // The check-in just captured is the summary's first.
  ui.tap("Send without summary");
  ASSERT_TRUE(ui.waitFor("What stood out?"));
  ui.settle();
  EXPECT_FALSE(ui.has("Share a summary with the Coach?"));
  EXPECT_EQ(backend.count(kChat), 1);
  EXPECT_FALSE(ui.has("Talk to your data"));
  EXPECT_TRUE(backend.last(kChat).json()["messages"].items().at(0)["content"].toText().startsWith(
      "Help me reflect on the work block I just captured. It felt 3 out of 5."));
  const std::vector<CheckIn>& stored = rig->checkIns().earliestFirst();
  ASSERT_EQ(stored.size(), 1);
  ASSERT_EQ(rig->conversations().conversationLogsByTime().size(), 1);
  EXPECT_EQ(stored[0].conversationId, rig->conversations().conversationLogsByTime()[0].conversationId);
  ui.saveScreenshot("coach-reflection");
}

TEST_F(CoachChat, WhatTheCoachOffersToKeepIsSavedOnlyWhenChosen) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  HttpResponse offer = FakeBackend::eventStream(streamOf("Shall I keep these?"));
  offer.headers.add("x-onboarding-persistence-required", "true");
  offer.headers.add("x-onboarding-persistence-proposals", "create_plan, create_goal");
  offer.headers.add("x-onboarding-persistence-session", "onboarding-1");
  backend.answerOnce(kChat, offer);
  HttpResponse receipt = FakeBackend::eventStream(streamOf("Done."));
  receipt.headers.add("x-onboarding-persistence-created", "create_plan, create_goal");
  backend.answerOnce(kChat, receipt);
  UiDriver ui = rig.show(CoachPage{});
  ui.settle();
  send(ui, "Help me plan");
  ASSERT_TRUE(ui.waitFor("Nothing is saved unless you choose it."));
  EXPECT_TRUE(ui.has("A plan to follow"));
  ui.tap("Save these 2");
  ui.settle();
  ASSERT_TRUE(ui.waitFor("Done."));
  const Json request = backend.last(kChat).json();
  EXPECT_EQ(request["messages"].items().back()["content"],
            "Save these: a plan to follow, what you're working towards.");
  EXPECT_EQ(request["action"]["payload"]["actions"], Json(JsonArray{"create_plan", "create_goal"}));
  EXPECT_TRUE(ui.has("Saved 2."));
}

TEST_F(CoachChat, AFailedModelDownloadSaysWhy) {
  introSeen();
  ScriptedServer models;
  models.answer("GET /model.gguf", JsonObject(), 503);
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(false, downloadableFrom(models.url() + "/model.gguf"))});
  ui.settle();
  EXPECT_FALSE(ui.has("Check again"));
  ui.tap("Download on-device model");
  ASSERT_TRUE(ui.waitFor("Model download failed: HTTP 503"));
  EXPECT_TRUE(ui.has("Where should this chat run?"));
}

TEST(ReplyLinks, OnlyWebAddressesOpen) {
  for (const auto& [link, opens] : {std::pair{"https://example.test/a", true},
                                    {" HTTP://example.test ", true},
                                    {"javascript:alert(1)", false},
                                    {"file:///etc/passwd", false},
                                    {"mailto:a@example.test", false},
                                    {"https://", false},
                                    {"/relative", false}})
    EXPECT_EQ(isWebLink(link), opens) << link;
}

TEST_F(CoachChat, ATurnThisMachineWillNotTakeIsOfferedToTheCoach) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  UiDriver ui = rig.show(CoachPage{.localAi = &localModel(true)});
  ui.settle();
  const QString question = "Can you read back my record over the last few weeks?";
  send(ui, question);
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(20ms);
    return ui.has("The Coach can take this one.");
  }));
  EXPECT_FALSE(ui.has("On this Mac"));
  EXPECT_EQ(backend.count(kChat), 0);

  backend.answerChat({"From the cloud."});
  ui.tap("Ask the Coach");
  ui.settle();
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor("From the cloud."));
  EXPECT_EQ(backend.last(kChat).json()["messages"].items().back()["content"], question);
}

TEST_F(CoachChat, StartingWithTheCoachLastsForLaterChats) {
  introSeen();
  ASSERT_TRUE(rig->consents().switches.grantCloudCoach());
  FakeBackend& backend = rig.connectBackend();
  backend.answerChat({"Cloud answer."});
  LocalAiService& machine = localModel(false);
  {
    UiDriver ui = rig.show(CoachPage{.localAi = &machine});
    ui.settle();
    ui.tap("Use the Coach");
    send(ui, "Hello");
    ASSERT_TRUE(ui.waitFor("Cloud answer."));
    ui.tap("Start with the Coach from now on");
    ui.settle();
    EXPECT_FALSE(ui.has("Start with the Coach from now on"));
  }
  UiDriver ui = rig.show(CoachPage{.localAi = &machine});
  ui.settle();
  EXPECT_FALSE(ui.has("Where should this chat run?"));
  send(ui, "Again");
  ASSERT_TRUE(waitUntil([&] { return backend.count(kChat) == 2; }));
}

TEST_F(CoachChat, StartersShowWhileTheyHoldAndAtMostThreeInOrder) {
  const Date today = rig.clock.now().localDate();
  for (int back = 1; back <= 10; ++back) {
    for (const int hour : {9, 10}) {
      const DateTime at = today.plusDays(-back).at(hour);
      ASSERT_TRUE(rig->checkIns().addCheckIn(checkInAt(at).rated(5).held(true), {.at = at}));
    }
  }
  const auto& dashboard = rig->dashboard().dashboardModel(DashboardRange::week);
  ASSERT_TRUE(dashboard && dashboard->nextMove);
  const NextMove move = *dashboard->nextMove;
  const MoveIntent moveIntent{move.id, move.title, move.body};
  const PatternFinding pattern = rig->readings().checkInPatterns().front();
  const PatternIntent patternIntent{pattern.title, pattern.body};
  const Notice weekAhead{"notice-protection-1", rig.clock.now(), NoticeKind::pattern, "The week ahead", "Kept."};
  const Notice other{"notice-prompt-2", rig.clock.now(), NoticeKind::prompt, "A 30-second check-in?", "Half."};
  // Each starter by the message it opens with, which carries its kind and what it is about.
  const auto starters = [&] {
    std::vector<QString> prompts;
    for (const ShellIntent& starter : coachStarters(rig.controller())) prompts.push_back(promptText(starter));
    return prompts;
  };
  const auto expected = [](std::initializer_list<ShellIntent> intents) {
    std::vector<QString> prompts;
    for (const ShellIntent& intent : intents) prompts.push_back(promptText(intent));
    return prompts;
  };

  // Four apply; the notice, last, is left out.
  rig->notices().hold({weekAhead, other});
  EXPECT_EQ(starters(), expected({YesterdayIntent{}, moveIntent, patternIntent}));

  ASSERT_TRUE(rig.store.settings().setValue(kMoveResponsesKey,
                                            Json(JsonObject{{move.id, JsonObject{{"response", "dismissed"}}}})));
  EXPECT_EQ(starters(), expected({YesterdayIntent{}, patternIntent, NoticeIntent{"Kept."}}));

  ASSERT_TRUE(rig->notices().markNoticeRead(weekAhead.id));
  EXPECT_EQ(starters(), expected({YesterdayIntent{}, patternIntent}));
}

TEST_F(CoachChat, Screenshots) {
  introSeen();
  FakeBackend& backend = rig.connectBackend();
  rig.saveScreenshots("coach-empty", CoachPage{});
  rig.saveScreenshots("coach-run-location",
                      CoachPage{.localAi = &localModel(false, downloadableFrom("http://127.0.0.1:9"))});
  rig.saveScreenshots("coach-starters",
                      CoachChatScreen{.starters = {YesterdayIntent{},
                                                   PatternIntent{"Mornings carry your best blocks",
                                                                 "Four of your five best-rated blocks started before "
                                                                 "eleven."}}});
  const auto held = std::make_shared<Promise<>>();
  rig.saveScreenshots("coach-mid-stream", CoachPage{}, {.prepare = [&](UiDriver& ui) {
                        *held = backend.hold(kChat);
                        send(ui, "What stood out in my week?");
                      }});
  held->resolve();
  backend.answerChat(
      {"## Your week\n\nThree things stood out:\n\n1. **Mornings** went well.\n2. Meetings took "
       "two afternoons.\n3. You slept later on *Friday*.\n\n> Keep the mornings clear.\n\n`focus` "
       "is the word."});
  rig.saveScreenshots("coach-failed-turn", CoachPage{}, {.prepare = [&](UiDriver& ui) {
                        backend.answerOnce(kChat, JsonObject{{"error", "Too many requests"}}, 429);
                        send(ui, "What stood out in my week?");
                        ASSERT_TRUE(ui.waitFor(byTextPart("Can't reach the Coach")));
                      }});
  rig.saveScreenshots("coach-long", CoachPage{}, {.prepare = [&](UiDriver& ui) {
                        for (int i = 0; i < 3; ++i) {
                          send(ui, fmt("Question {} about the week, with a few words more "
                                       "to wrap onto a second line here.",
                                       i + 1));
                          ASSERT_TRUE(ui.waitFor(byKey("coach-send")));
                        }
                        ui.settle();
                      }});
}

TEST_F(CoachChat, ScreenshotsOfTheConsentAndOfTurnsOnThisMachine) {
  introSeen();
  rig.storeCheckIns(std::vector<CheckIn>{checkInAt(rig.clock.now() - 2h)});
  FakeBackend& backend = rig.connectBackend();
  rig.saveScreenshots("coach-consent", CoachPage{}, {.prepare = [&](UiDriver& ui) {
                        send(ui, "How was my week?");
                        ASSERT_TRUE(ui.has("Share a summary with the Coach?"));
                      }});
  LocalAiService& machine = localModel(true);
  host.reply = Json("Rest comes first. Keep the evening short and the morning clear.");
  const auto answered = [&](UiDriver& ui, const QString& question, const QString& shown) {
    send(ui, question);
    ASSERT_TRUE(waitUntil([&] {
      ui.pump(20ms);
      return ui.has(byTextPart(shown));
    }));
    ui.pump(200ms);
  };
  rig.saveScreenshots("coach-on-this-mac", CoachPage{.localAi = &machine},
                      {.prepare = [&](UiDriver& ui) { answered(ui, "How do I rest?", "Keep the evening short"); }});
  rig.saveScreenshots("coach-kept-for-the-coach", CoachPage{.localAi = &machine}, {.prepare = [&](UiDriver& ui) {
                        answered(ui, "Can you read back my record over the last few weeks?",
                                 "The Coach can take this one.");
                      }});
  EXPECT_EQ(backend.count(kChat), 0);
}

TEST_F(CoachChat, ScreenshotsWithNoService) {
  introSeen();
  LocalAiService& machine = localModel(false);
  // At the window's usual size and at the small one.
  const auto pictures = [&](const QString& name, ScreenshotOptions options = {}) {
    for (const auto& [width, height] : {std::pair{1400.0, 900.0}, {900.0, 640.0}}) {
      options.widths = {width};
      options.height = height;
      rig.saveScreenshots(name, CoachPage{.localAi = &machine}, options);
    }
  };
  pictures("coach-run-location-no-service");
  pictures("coach-run-location-copied", {.prepare = [&](UiDriver& ui) {
             const QString models = homeDirectory() + "/offline_models";
             ASSERT_TRUE(createFolder(models));
             QFile file(models + "/qwen3_5_2b_q4.gguf");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(209715200));
             if (ui.has("Check again")) ui.tap("Check again");
             ASSERT_TRUE(waitUntil([&] {
               ui.pump(20ms);
               return !ui.has("Where should this chat run?");
             }));
           }});
}

}  // namespace
}  // namespace tavi
