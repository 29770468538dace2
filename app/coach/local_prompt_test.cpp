#include <set>

#include "app/coach/local_ai_service.h"
#include "app/coach/testing/fake_local_model_host.h"
#include "app/model/testing/check_in_builder.h"
#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using namespace routing_reason;

std::vector<TranscriptTurn> longChat() {
  std::vector<TranscriptTurn> turns;
  for (int i = 0; i < 22; ++i) turns.push_back({i % 2 ? kAssistantRole : kUserRole, fmt("turn {}", i)});
  turns.push_back({"system", "never shown"});
  turns.push_back({kAssistantRole, "[calm] Try one thing."});
  turns.push_back({kUserRole, "   "});
  turns.push_back({" USER ", "[draft] " + QString(450, 'x')});
  return turns;
}

struct Prompts : testing::Test {
  LocalContextInputs inputs() const {
    return {.complexityScore = 12,
            .entrypoint = "coach-tab",
            .escalationReasons = {kComplexityExceeded},
            .latestUserText = "Review the deploy before the deadline",
            .messages = longChat(),
            .conversationTurnCount = 13,
            .routingReason = kLocalModelReady,
            .routingProvider = "qwenLocal",
            .riskScore = 58,
            .personaKey = "Ostel",
            .psychTemperature = 64};
  }

  const ScopedTimeZone zone{"UTC"};
  ScratchStore store;
  FakeClock clock{"2025-03-05T20:00Z"_at};
  LocalPromptBuilder builder{store.settings(), [](const QString&) { return std::optional<BotPersona>(); }, clock};
};

constexpr char kGoldenPrompt[] = R"prompt(
You are a grounded reflection coach for AI engineers. Use the provided LOCAL_CONTEXT to guide concise, practical, non-clinical responses. Write in plain sentences: no em dashes, no "not just X but Y", no three-item lists for rhythm, and none of the words "simply", "seamlessly", "powerful", "robust", "unlock". Talk the way you would to the person across a desk: short everyday words, "you" as the subject, and no warm-up line before you get to the point. If you ask something, ask one plain question a friend would ask out loud. Say the thing and stop.

LOCAL_CONTEXT: {"persona_identity":{"personaKey":"Ostel","role":"Engineering-native reflection coach for AI delivery teams.","purpose":"Interpret structured app input and route the conversation.","tone":"calm and practical. Plain sentences, no em dashes"},"interface_context":{"entrypoint":"coach-tab","platform":"macos","isMobile":true,"timezone":"UTC"},"user_profile":{"name":null,"roleTitle":"AI engineer","industry":"software","primaryPressureSources":["ai_work","code_review","context_switching"],"aiToolUsageLevel":"high"},"session_summary":{"turnCount":13,"activePractices":["brief_reflection","scope_narrowing"],"followUpAnchors":{"topic":null,"prompt":null,"conversationId":null,"timestamp":null}},"recent_conversation_context":{"messages":[{"role":"user","content":"turn 4"},{"role":"assistant","content":"turn 5"},{"role":"user","content":"turn 6"},{"role":"assistant","content":"turn 7"},{"role":"user","content":"turn 8"},{"role":"assistant","content":"turn 9"},{"role":"user","content":"turn 10"},{"role":"assistant","content":"turn 11"},{"role":"user","content":"turn 12"},{"role":"assistant","content":"turn 13"},{"role":"user","content":"turn 14"},{"role":"assistant","content":"turn 15"},{"role":"user","content":"turn 16"},{"role":"assistant","content":"turn 17"},{"role":"user","content":"turn 18"},{"role":"assistant","content":"turn 19"},{"role":"user","content":"turn 20"},{"role":"assistant","content":"turn 21"},{"role":"assistant","content":"Try one thing."},{"role":"user","content":"[draft] xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."}]},"state_context":{"stateKey":"ai-workload-checkin","statePurpose":"Help the user convert noisy AI-work pressure into one clear next action.","statePrompts":["Name one controllable action in the next 20 minutes.","Offer one optional recovery micro-step if load is elevated."]},"ostel_context_blocks":{"checkinPayload":{"checkinProfile":"ai_team_state","surfaceLabel":"Steady","freeText":"Review the deploy before the deadline"},"calendarContext":{"meetingMinutesToday":null,"backToBackMeetingBlocks":null,"focusBlocksAvailable":null,"afterHours":true,"timezone":"UTC"},"aiWorkContext":{"sessionDurationMinutes":null,"trigger":"complexity_threshold_exceeded","workMode":"coding","likelyPattern":"focused_work"},"workTags":["code_review","delivery_pressure","deadline_pressure"],"recentPatterns":{"clarityTrend":"stable","cognitiveLoadTrend":"stable","flowStateTrend":"declining","aiFrictionTrend":"rising","recoveryIntegrityTrend":"stable","periodDays":14}},"local_signals":{"psychTemperature":64,"riskScore":58,"complexityScore":12,"flowStateScore":42,"cognitiveLoadScore":40,"outputClarityGapScore":8,"conversationTurnCount":13},"response_constraints":{"maxSentences":4,"maxQuestions":1,"style":"calm, concise, non-clinical, engineering-native","forbiddenLanguage":["diagnostic labels","surveillance framing","wellness influencer language"]},"constraints":{"maxSentences":4,"maxQuestions":1,"style":"calm, concise, non-clinical, engineering-native","forbidden":["diagnostic labels","surveillance framing","wellness influencer language"]},"routing":{"provider":"qwenLocal","reason":"local_model_ready"}}

USER: turn 4
ASSISTANT: turn 5
USER: turn 6
ASSISTANT: turn 7
USER: turn 8
ASSISTANT: turn 9
USER: turn 10
ASSISTANT: turn 11
USER: turn 12
ASSISTANT: turn 13
USER: turn 14
ASSISTANT: turn 15
USER: turn 16
ASSISTANT: turn 17
USER: turn 18
ASSISTANT: turn 19
USER: turn 20
ASSISTANT: turn 21
ASSISTANT: Try one thing.
USER: [draft] xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...
ASSISTANT:
)prompt";

TEST_F(Prompts, AreTheGoldenText) {
  ASSERT_TRUE(store.settings().setValue(coach_settings::kActiveLens, "ostel"));
  const LocalContext context = builder.localContext(inputs());
  EXPECT_EQ(LocalPromptBuilder::buildPrompt(context.map, context.recentMessages, {}), QString(kGoldenPrompt).mid(1));
}

TEST_F(Prompts, FollowTheThresholdsOfTheirSignals) {
  const auto blocks = [&](int temperature, int complexity, int turns) {
    LocalContextInputs in = inputs();
    in.psychTemperature = temperature;
    in.complexityScore = complexity;
    in.conversationTurnCount = turns;
    return builder.localContext(in).map;
  };
  EXPECT_EQ(blocks(65, 12, 1)["ostel_context_blocks"]["checkinPayload"]["surfaceLabel"], Json("Activated"));
  EXPECT_EQ(blocks(64, 70, 1)["ostel_context_blocks"]["aiWorkContext"]["likelyPattern"], Json("prompt_loop"));
  EXPECT_EQ(blocks(64, 69, 1)["ostel_context_blocks"]["aiWorkContext"]["likelyPattern"], Json("focused_work"));
  EXPECT_EQ(blocks(100, 0, 30)["local_signals"]["flowStateScore"], Json(0));
  EXPECT_EQ(blocks(0, 0, 0)["local_signals"]["flowStateScore"], Json(100));
  const JsonObject vext = blocks(0, 0, 0);  // The lens is not set, so it is "vext".
  EXPECT_EQ(vext["user_profile"], Json(JsonObject{{"name", nullptr},
                                                  {"roleTitle", nullptr},
                                                  {"industry", nullptr},
                                                  {"primaryPressureSources", JsonArray{}},
                                                  {"aiToolUsageLevel", "unknown"}}));
}

TEST_F(Prompts, HideTheScriptsAnchorsAndExitsFromTheModel) {
  JsonObject context = builder.localContext(inputs()).map;
  const JsonObject withAnchors = LocalPromptBuilder::promptContext(context, {"recovery"});
  EXPECT_EQ(withAnchors["state_context"],
            Json(JsonObject{{"statePurpose", context["state_context"]["statePurpose"]},
                            {"statePrompts", QStringList{"Name one controllable action in the next 20 minutes."}}}));
  EXPECT_FALSE(withAnchors.contains("stateGuidance"));
  context.set("journal_context", JsonObject{{"guidance", "g"}});
  EXPECT_TRUE(LocalPromptBuilder::promptContext(context, {}).contains("journal_context"));
}

TEST(ModelOutput, LosesItsTagsAndRoleWords) {
  const std::pair<QString, QString> cases[] = {
      {"ASSISTANT: Take a break.", "Take a break."},
      {"[tone: calm] user: Do less.", "Do less."},
      {"First line\n system : second", "First line\nsecond"},
      {"[only a tag] ", "[only a tag]"},
      {"  assistant:  ", ""},
  };
  for (const auto& [reply, cleaned] : cases) EXPECT_EQ(cleanModelOutput(reply), cleaned) << reply.toStdString();
}

TEST(ModelOutput, CleansAsItIsWrittenAsWhenWhole) {
  // Each reply with what of it is handed on before its end, given a character at a time.
  const std::pair<QString, QString> cases[] = {
      {"ASSISTANT: Take a break. Then come back.", "Take a break. Then come"},
      {"[x] user : the tag goes first", "the tag goes"},
      {"[tone: calm] user: Do less today.", "Do less"},
      {"First line\n system : second line here", "First line\nsecond line"},
      {"[a]b c] d e", "d"},
      {"[no tag on this line\nnext one", "[no tag on this line\nnext"},
      {"Ends with the\nuser\n: and more", "Ends with the\nand"},
      {"[only a tag] ", ""},
      {"  assistant:  ", ""},
  };
  for (const auto& [reply, early] : cases) {
    QString handed;
    CleanedReplyStream stream([&](const QString& piece) { handed += piece; });
    for (const QChar character : reply) stream.add(character);
    EXPECT_EQ(handed, early) << reply.toStdString();
    stream.finish(reply.trimmed());
    EXPECT_EQ(handed, cleanModelOutput(reply)) << reply.toStdString();
    EXPECT_EQ(stream.received(), reply);
  }
}

TEST(JournalContext, CutsLongEntriesAsTranscriptsAreCut) {
  ControllerRig rig;
  EXPECT_FALSE(journalContextForCoach(rig.controller(), "deploy"));
  const QString note = "The deploy " + QString(600, 'z');
  rig.storeCheckIns({{checkInAt(rig.clock.now() - 1h).note(note).build()}});
  const auto context = journalContextForCoach(rig.controller(), " deploy ");
  ASSERT_TRUE(context);
  const JsonArray entries = (*context)["related_entries"].items();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["kind"], Json("checkinNote"));
  EXPECT_EQ(entries[0]["text"], Json(note.left(397) + "..."));
  EXPECT_EQ((*context)["journal_summary"]["recent_reflections"].items().size(), 1u);
  EXPECT_FALSE(journalContextForCoach(rig.controller(), "")->contains("related_entries"));
}

struct LocalTurns : testing::Test {
  QStringList answer(const QString& text, std::vector<TranscriptTurn> before = {}) {
    before.push_back({kUserRole, text});
    QStringList pieces;
    bool done = false;
    TaskScope scope;
    scope.start([&, before]() -> Task<> {
      co_await service.generateWithFallback(
          " weekly-debrief ", before, [&](const QString& piece) { pieces.append(piece); }, " Ostel ", text);
      done = true;
    });
    EXPECT_TRUE(waitUntil([&] {
      clock.advance(18ms);
      return done;
    }));
    return pieces;
  }

  // A service that finds the downloaded model in place and the journal as given.
  LocalAiService& downloadedModel(LocalAiService::JournalContext journal) {
    modelPath = store.paths().folder + "/model.gguf";
    QFile file(modelPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(209715200));
    EXPECT_TRUE(store.settings().setValues(
        {{coach_settings::kModelPath, modelPath}, {coach_settings::kModelVersion, "qwen-3.5-2b-instruct-q4"}}));
    return downloaded.emplace(LocalAiService::Services{.settings = store.settings(),
                                                       .messenger = messengers.second,
                                                       .clock = clock,
                                                       .modelFolder = "/nowhere",
                                                       .journal = std::move(journal)});
  }

  ScratchStore store;
  FakeClock clock{"2025-03-05T12:00"_at};
  std::pair<Messenger, Messenger> messengers = Messenger::connectedPair();
  FakeLocalModelHost host{messengers.first};
  std::optional<BotPersona> persona;
  LocalAiService service{{.settings = store.settings(),
                          .messenger = messengers.second,
                          .clock = clock,
                          .modelFolder = "/nowhere",
                          .personas = [this](const QString& key) { return key == "Ostel" ? persona : std::nullopt; }}};
  QString modelPath;
  std::optional<LocalAiService> downloaded;
};

TEST_F(LocalTurns, AskTheOnDeviceModelAndEmitTheCleanedReplyWordByWord) {
  host.status = Json(JsonObject{{"available", true}});
  host.reply = Json("assistant: Two words");
  EXPECT_EQ(answer("Rough morning"), (QStringList{"Two", " words"}));
  ASSERT_EQ(host.generations.size(), 1u);
  const Json& call = host.generations[0];
  EXPECT_EQ(call["provider"], Json("appleIntelligence"));
  EXPECT_TRUE(call["modelPath"].isAbsent());
  EXPECT_EQ(call["temperature"], Json(0.7));
  EXPECT_EQ(call["maxTokens"], Json(220));
  EXPECT_TRUE(call["prompt"].toText().endsWith("USER: Rough morning\nASSISTANT:\n"));
  EXPECT_EQ(service.lastRouting(), (LocalAiRouting{LocalAiProvider::appleIntelligence, kAppleIntelligenceAvailable}));
}

TEST_F(LocalTurns, SayWhyWhenTheyCannotAnswer) {
  EXPECT_EQ(answer("How has my week been?").join(""), LocalAiService::kEscalatedReply);
  EXPECT_TRUE(service.lastRouting()->isEscalation());
  EXPECT_TRUE(host.generations.empty());

  host.status = Json(JsonObject{{"available", true}});
  host.reply = Json("  ");
  EXPECT_EQ(answer("Hello").join(""), LocalAiService::kFailedReply);
  EXPECT_EQ(service.lastRouting(), (LocalAiRouting{LocalAiProvider::cloudFallback, kFallbackAfterFailure}));
  host.reply = ChannelError{"model_failed", "No"};
  EXPECT_EQ(answer("Hello").join(""), LocalAiService::kFailedReply);
  // A model that finds the prompt too long to read says so, where trying again would not help.
  host.reply = ChannelError{channels::local_llm::kPromptTooLong, "No room"};
  EXPECT_EQ(answer("Hello").join(""), LocalAiService::kTooLongReply);
}

TEST_F(LocalTurns, MoveAStatefulPersonasSessionOnAfterAReply) {
  persona = BotPersona{.personaKey = "Ostel",
                       .conversationStates = {"follow the steps"},
                       .states = {{.key = "weekly-debrief",
                                   .prompts = {"Ask about weekly-debrief", "Keep it short"},
                                   .nextCandidates = {"close"},
                                   .minUserTurns = 1},
                                  {.key = "close"}}};
  host.status = Json(JsonObject{{"available", true}});
  answer("It went fine");
  const QString prompt = host.generations.at(0)["prompt"].toText();
  EXPECT_TRUE(prompt.contains("Keep it short"));
  EXPECT_FALSE(prompt.contains("Ask about"));  // It names an anchor of the script.
  const auto stored = Json::parse(store.settings().valueOf("kTaviSession.Ostel").toText());
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["stateStack"], Json(QStringList{"weekly-debrief", "close"}));
  EXPECT_EQ((*stored)["data"]["turns_in_state:weekly-debrief"], Json(1));
}

TEST_F(LocalTurns, ShowTheDownloadedModelsReplyAsItIsWrittenAndKeepWhatCameShouldItStop) {
  LocalAiService& local = downloadedModel([](const QString&) { return std::optional<JsonObject>(); });
  host.pieces = {"assistant:", " Take", " a break", " now.", " Then"};
  host.reply = Json("assistant: Take a break now. Then rest.");
  for (const bool fails : {false, true}) {
    host.held.emplace();
    QString shown;
    TaskScope scope;
    const Future<> done = scope.share(local.generateWithFallback(
        "chat", {{kUserRole, "Hi"}}, [&](const QString& piece) { shown += piece; }, "", "Hi"));
    EXPECT_TRUE(waitUntil([&] { return shown == "Take a break now."; })) << shown;
    if (fails) host.reply = ChannelError{channels::local_llm::kModelTimeout, "Too late"};
    host.held->resolve();
    EXPECT_TRUE(waitUntil([&] { return done.isReady(); }));  // With no pause between words.
    EXPECT_EQ(shown, fails ? "Take a break now. Then" : "Take a break now. Then rest.");
    EXPECT_EQ(local.lastRouting()->provider, LocalAiProvider::qwenLocal);
  }
  EXPECT_TRUE(host.generations.at(0)["stream"].isNumber());
}

TEST_F(LocalTurns, GiveTheDownloadedModelItsFileAndTheJournalsWords) {
  LocalAiService& withJournal = downloadedModel([](const QString& text) -> std::optional<JsonObject> {
    if (text.contains("boom")) throw std::runtime_error("The journal is locked");
    return JsonObject{{"related_entries", JsonArray{JsonObject{{"text", "said before"}}}}};
  });
  const auto turn = [&](const QString& text) {
    TaskScope scope;
    const Future<> done =
        scope.share(withJournal.generateWithFallback("chat", {{kUserRole, text}}, [](const QString&) {}, "vext", text));
    EXPECT_TRUE(waitUntil([&] {
      clock.advance(18ms);
      return done.isReady();
    }));
  };
  turn("Hello");
  ASSERT_EQ(host.generations.size(), 1u);
  EXPECT_EQ(host.generations[0]["provider"], Json("qwenLocal"));
  EXPECT_EQ(host.generations[0]["modelPath"], Json(modelPath));
  EXPECT_TRUE(host.generations[0]["prompt"].toText().contains(
      R"("journal_context":{"related_entries":[{"text":"said before"}]})"));
  const CapturedLog quiet;
  turn("boom");
  ASSERT_EQ(host.generations.size(), 2u);  // A journal that cannot be read costs only its words.
  EXPECT_FALSE(host.generations[1]["prompt"].toText().contains("journal_context"));
}

TEST_F(LocalTurns, HaveTheDownloadedModelReadAheadAllOfTheNextPromptThatComesBeforeTheMessage) {
  // Without a model to run, nothing is asked.
  service.readAhead("chat", {}, "vext");
  LocalAiService& local = downloadedModel([](const QString&) -> std::optional<JsonObject> {
    return JsonObject{{"related_entries", JsonArray{JsonObject{{"text", "said before"}}}}};
  });
  const std::vector<TranscriptTurn> before{{kUserRole, "Rough morning"}, {kAssistantRole, "What made it rough?"}};
  for (const std::vector<TranscriptTurn>& said : {std::vector<TranscriptTurn>{}, before}) {
    host.readAheads.clear();
    host.generations.clear();
    local.readAhead("chat", said, "vext");
    ASSERT_TRUE(waitUntil([&] { return !host.readAheads.empty(); }));
    const Json& ahead = host.readAheads.front();
    EXPECT_EQ(ahead["provider"], Json("qwenLocal"));
    EXPECT_EQ(ahead["modelPath"], Json(modelPath));

    std::vector<TranscriptTurn> turn = said;
    turn.push_back({kUserRole, "The deploy slipped"});
    TaskScope scope;
    const Future<> done =
        scope.share(local.generateWithFallback("chat", turn, [](const QString&) {}, "vext", "The deploy slipped"));
    EXPECT_TRUE(waitUntil([&] {
      clock.advance(18ms);
      return done.isReady();
    }));
    const QString prompt = host.generations.at(0)["prompt"].toText();
    const QString start = ahead["prompt"].toText();
    EXPECT_TRUE(prompt.startsWith(start)) << start;
    EXPECT_EQ(start.size(), prompt.indexOf("The deploy slipped")) << "all that comes before the message";
    EXPECT_EQ(start.contains("What made it rough?"), !said.empty());
  }
  EXPECT_EQ(host.readAheads.size(), 1u);
}

TEST_F(LocalTurns, HaveTheDownloadedModelReadAheadTheWholePromptThatTheDraftWouldSend) {
  // The journal's material for the words written, and a context that has room for only part of it: the read-ahead's
  // prompt is fitted as the send's is.
  LocalAiService& local = downloadedModel([](const QString& text) -> std::optional<JsonObject> {
    return JsonObject{{"related_entries", JsonArray{JsonObject{{"text", "about " + text}}}},
                      {"journal_summary", JsonObject{{"first_part", QString(400, 'j')}}}};
  });
  const std::vector<TranscriptTurn> before{{kUserRole, "Rough morning"}, {kAssistantRole, "What made it rough?"}};
  // Its questions make the prompt start otherwise than for a plain message: the practices come before the messages.
  const QString message = "Stop? Or this? Or that? Or none? Or all? Or some? Or most? The deploy slipped";
  const auto aheadFor = [&](const QString& draft) {
    host.readAheads.clear();
    local.readAhead("chat", before, "vext", draft);
    EXPECT_TRUE(waitUntil([&] { return !host.readAheads.empty(); }));
    return host.readAheads.empty() ? Json() : host.readAheads.front();
  };
  std::vector<TranscriptTurn> turn = before;
  turn.push_back({kUserRole, message});
  const auto sent = [&] {
    host.generations.clear();
    TaskScope scope;
    const Future<> done = scope.share(local.generateWithFallback("chat", turn, [](const QString&) {}, "vext", message));
    EXPECT_TRUE(waitUntil([&] {
      clock.advance(18ms);
      return done.isReady();
    }));
    return host.generations.at(0)["prompt"].toText();
  };
  host.promptLimit = int(sent().size()) - 200;
  const QString prompt = sent();
  ASSERT_FALSE(prompt.contains(QString(400, 'j'))) << "the journal's summary does not fit";
  ASSERT_TRUE(prompt.contains("about " + message));

  // The draft as the composer sends it, trimmed: the prompt that the send asks, whole.
  const Json ahead = aheadFor("  " + message + "\n");
  EXPECT_EQ(ahead["prompt"].toText(), prompt);
  EXPECT_EQ(ahead["whole"], Json(true));
  EXPECT_EQ(ahead["provider"], Json("qwenLocal"));
  EXPECT_EQ(ahead["modelPath"], Json(modelPath));
  // Part of it: its own prompt, which is the sent one's up to where the user stopped writing.
  for (const qsizetype written : {message.indexOf("The"), message.indexOf("slipped")}) {
    const QString draft = message.left(written).trimmed();
    const QString start = aheadFor(draft)["prompt"].toText();
    const qsizetype common = std::ranges::mismatch(start, prompt).in1 - start.begin();
    EXPECT_EQ(common, prompt.indexOf(message) + draft.size()) << draft;
    EXPECT_TRUE(start.contains("about " + draft)) << draft;
  }
  // Without a draft, all that comes before the message.
  const Json plain = aheadFor({});
  EXPECT_FALSE(plain["whole"].isTrue());
  EXPECT_FALSE(prompt.startsWith(plain["prompt"].toText())) << "the message changes what comes before it";

  // A new word stops the draft's reading once, and a read-ahead without a draft is not stopped.
  aheadFor(message);
  local.stopReadingAhead();
  local.stopReadingAhead();
  EXPECT_TRUE(waitUntil([&] { return host.readAheadStops == 1; }));
  aheadFor({});
  local.stopReadingAhead();
  EXPECT_FALSE(waitUntil([&] { return host.readAheadStops > 1; }, 50ms));
}

TEST_F(LocalTurns, FitTheDownloadedModelsPromptToItsContextKeepingTheMessageWhole) {
  LocalAiService& withJournal = downloadedModel([](const QString&) -> std::optional<JsonObject> {
    return JsonObject{{"journal_summary", JsonObject{{"first_part", "pack-1"}, {"last_part", "pack-2"}}},
                      {"related_entries", JsonArray{JsonObject{{"text", "entry-1"}}}}};
  });
  std::vector<TranscriptTurn> turns;
  for (int i = 0; i < 6; ++i)
    turns.push_back({i % 2 ? kAssistantRole : kUserRole, fmt("turn-{} ", i) + QString(300, 'x')});
  const QString latest = "latest " + QString(600, 'z');
  turns.push_back({kUserRole, latest});
  const CapturedLog quiet;
  const auto turn = [&](int limit) {
    host.promptLimit = limit;
    host.measured.clear();
    host.generations.clear();
    QString words;
    TaskScope scope;
    const Future<> done = scope.share(
        withJournal.generateWithFallback("chat", turns, [&](const QString& piece) { words += piece; }, "vext", latest));
    EXPECT_TRUE(waitUntil([&] {
      clock.advance(18ms);
      return done.isReady();
    }));
    return words;
  };

  // Not even the message alone fits: nothing is written, and the reply says why.
  EXPECT_EQ(turn(100), LocalAiService::kTooLongReply);
  EXPECT_TRUE(host.generations.empty());
  const QString least = host.measured.last();
  EXPECT_TRUE(least.contains(latest));
  for (const char* gone : {"turn-", "journal_context"}) EXPECT_FALSE(least.contains(QLatin1String(gone))) << gone;

  // Room for everything: the prompt is measured once.
  turn(1 << 20);
  const QString whole = host.generations.at(0)["prompt"].toText();
  EXPECT_EQ(host.measured, QStringList{whole});

  // In between, the fullest prompt that fits: the oldest turns go first, then the journal's summary from its end,
  // then the entries found for the message.
  const QStringList order{"journal_context", "entry-1", "pack-1", "pack-2", "turn-5", "turn-4", "turn-1", "turn-0"};
  std::set<qsizetype> kinds;
  for (int limit = int(least.size()); limit < whole.size() + 100; limit += limit < least.size() + 200 ? 8 : 300) {
    EXPECT_EQ(turn(limit), "A reply.") << limit;
    const QString prompt = host.generations.at(0)["prompt"].toText();
    EXPECT_LE(prompt.size(), limit);
    EXPECT_TRUE(prompt.contains(latest));
    const qsizetype kept = std::ranges::count_if(order, [&](const QString& part) { return prompt.contains(part); });
    for (qsizetype i = 0; i < order.size(); ++i) EXPECT_EQ(prompt.contains(order[i]), i < kept) << order[i] << limit;
    kinds.insert(kept);
  }
  EXPECT_EQ(kinds.size(), order.size() + 1);
}

}  // namespace
}  // namespace tavi
