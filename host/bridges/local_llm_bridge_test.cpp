#include "host/bridges/local_llm_bridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>

#include "base/channels/local_llm.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"
#include "host/local_model/testing/tiny_model.h"

namespace tavi::host {
namespace {

class LocalLlmBridgeTest : public testing::Test {
 protected:
  LocalLlmBridgeTest() {
    EXPECT_TRUE(createFolder(models));
    EXPECT_TRUE(writeTinyModel(model));
  }

  Future<ChannelReply> generate(const QString& prompt, const QString& path, int maxTokens = 220) {
    return app.invoke("generate", JsonObject{{"provider", "qwenLocal"},
                                             {"modelPath", path},
                                             {"prompt", prompt},
                                             {"temperature", 0.0},
                                             {"maxTokens", maxTokens}});
  }
  Future<ChannelReply> generate(const QString& prompt) { return generate(prompt, model); }
  QString errorOf(const Future<ChannelReply>& reply) {
    const ChannelReply answer = waitFor(reply);
    return answer ? "answered " + answer->toText() : answer.error().code;
  }
  // Until the request has reached a child.
  qint64 childOnceStarted() {
    EXPECT_TRUE(waitUntil([&] { return bridge.localModel().processId() != 0; }));
    return bridge.localModel().processId();
  }

  const ScratchHome home;
  const QString models = homeDirectory() + "/offline_models";
  const QString model = models + "/tiny.gguf";
  FakeClock clock;
  const std::pair<Messenger, Messenger> ends = Messenger::connectedPair();
  LocalLlmBridge bridge{ends.first, clock, {.reply = 2min, .keepLoaded = 5min}};
  MethodChannel app{ends.second, "one.korvia.app/local_llm"};
};

TEST_F(LocalLlmBridgeTest, AnswersWithTheModelsReplyTrimmed) {
  // The model follows "stop" with " done", and "user" with " reply" before it would write the user's next turn.
  EXPECT_EQ(*waitFor(generate("Then stop")), "done");
  EXPECT_EQ(*waitFor(generate("Hand it to the user")), "reply");
  EXPECT_EQ(*waitFor(generate("Go round the loop", model, 3)), "round loop round");
  // Defaults of 0.7 and 220 tokens.
  EXPECT_EQ(*waitFor(app.invoke("generate",
                                JsonObject{{"provider", "qwenLocal"}, {"modelPath", model}, {"prompt", "Then stop"}})),
            "done");
}

TEST_F(LocalLlmBridgeTest, StreamsTheReplysPiecesBeforeItAnswers) {
  QStringList pieces;
  bool answered = false;
  app.on("replyPiece", [&](const Json& piece) {
    EXPECT_FALSE(answered);
    EXPECT_EQ(piece["stream"], Json(7));
    pieces.append(piece["text"].toText());
  });
  const Future<ChannelReply> reply = app.invoke("generate", JsonObject{{"provider", "qwenLocal"},
                                                                       {"modelPath", model},
                                                                       {"prompt", "Go round the loop"},
                                                                       {"temperature", 0.0},
                                                                       {"maxTokens", 3},
                                                                       {"stream", 7}});
  EXPECT_TRUE(waitUntil([&] { return reply.isReady(); }));
  answered = true;
  EXPECT_EQ(reply.result().valueOr({}), Json("round loop round"));
  EXPECT_EQ(pieces, (QStringList{" round", " loop", " round"}));
  // Unasked, nothing streams.
  EXPECT_EQ(*waitFor(generate("Then stop")), "done");
  EXPECT_EQ(pieces.size(), 3);
}

TEST_F(LocalLlmBridgeTest, MeasuresAPromptAgainstTheModelsContextWithoutWriting) {
  const auto measure = [&](const QString& prompt, int maxTokens) {
    const ChannelReply reply = waitFor(app.invoke(
        "measurePrompt",
        JsonObject{{"provider", "qwenLocal"}, {"modelPath", model}, {"prompt", prompt}, {"maxTokens", maxTokens}}));
    EXPECT_TRUE(reply) << (reply ? "" : reply.error().code.toStdString());
    return channels::local_llm::PromptMeasure::fromJson(reply.valueOr({}));
  };
  // Every byte of a word that the model does not know is a token, and the context holds 8192.
  const auto shorter = measure(QString(3000, u'\u00e9'), 220);
  const auto longer = measure(QString(4100, u'\u00e9'), 220);
  EXPECT_EQ(longer.promptTokens - shorter.promptTokens, 2 * 1100);
  EXPECT_EQ(longer.promptLimit, 8192 - 220);
  EXPECT_TRUE(shorter.fits());
  EXPECT_FALSE(longer.fits());
  EXPECT_EQ(measure("Then stop", 1000).promptLimit, 8192 - 1000);
  EXPECT_EQ(errorOf(generate(QString(4100, u'\u00e9'))), "LOCAL_MODEL_PROMPT_TOO_LONG");
  EXPECT_EQ(errorOf(app.invoke("measurePrompt", R"({"provider":"appleIntelligence"})"_json)),
            "APPLE_INTELLIGENCE_UNAVAILABLE");
}

TEST_F(LocalLlmBridgeTest, ReadsAheadTheStartOfATurnInTheChildWithoutWriting) {
  const auto readAhead = [&](const QString& path) {
    return app.invoke("readAhead",
                      JsonObject{{"provider", "qwenLocal"}, {"modelPath", path}, {"prompt", "Go round the loop"}});
  };
  EXPECT_EQ(errorOf(readAhead(models + "/missing.gguf")), "LOCAL_MODEL_PATH_REFUSED");
  EXPECT_EQ(bridge.localModel().processId(), 0);
  EXPECT_EQ(waitFor(readAhead(model)).valueOr("failed"), Json());
  EXPECT_NE(bridge.localModel().processId(), 0);  // With the model loaded for the turn.
  EXPECT_EQ(*waitFor(generate("Go round the loop and stop")), "done");
}

TEST_F(LocalLlmBridgeTest, AReadAheadGoesOnForWhatWouldReadItAndGivesWayToAnythingElse) {
  LocalModelProcess child(clock, QCoreApplication::applicationDirPath() + "/korvia-tavi-local-model");
  const auto request = [&](const QString& prompt, const QString& path = {}) {
    return Json(JsonObject{
        {"modelPath", path.isEmpty() ? model : path}, {"prompt", prompt}, {"temperature", 0.0}, {"whole", true}});
  };
  const QString loop = QString(2000, QChar(u'\u00e9')) + " go round the loop";
  TaskScope scope;
  const Future<Result<int, ChannelError>> first = scope.share(child.readAhead(request(loop)));
  ASSERT_TRUE(waitUntil([&] { return child.processId() != 0; }));
  child.stopReadingAhead();
  // One that has another behind it before it starts reads nothing.
  const Future<Result<int, ChannelError>> second = scope.share(child.readAhead(request(loop + " more")));
  const Future<Result<QString, ChannelError>> reply = scope.share(child.generate(request(loop + " and stop")));
  EXPECT_TRUE(waitFor(first));
  EXPECT_EQ(waitFor(second).valueOr(-1), 0);
  EXPECT_EQ(waitFor(reply).valueOr({}), " done");
  // What stopped the first asked nothing else: each answer is still its own request's.
  EXPECT_EQ(waitFor(child.readAhead(request(loop + " and stop"))).valueOr(-1), 0);
  EXPECT_EQ(waitFor(child.generate(request("Hand it to the user"))).valueOr({}), " reply");

  // Stopped as the user writes on, it ends, and so do those that wait to read ahead, but not a measure.
  const QString other = models + "/other.gguf";
  ASSERT_TRUE(QFile::copy(model, other));
  const Json written = request(loop + " and on", other);
  const Future<Result<int, ChannelError>> reading = scope.share(child.readAhead(written));
  const Future<Result<channels::local_llm::PromptMeasure, ChannelError>> measuring =
      scope.share(child.measure(written));
  const Future<Result<int, ChannelError>> waiting = scope.share(child.readAhead(written));
  child.stopReadingAhead();
  EXPECT_TRUE(waitFor(reading));
  EXPECT_TRUE(waitFor(measuring));
  EXPECT_EQ(waitFor(waiting).valueOr(-1), 0);

  // Measures, and a turn with the same prompt, wait for it to read all of it, but the last token, which the turn reads.
  const QString third = models + "/third.gguf";
  ASSERT_TRUE(QFile::copy(model, third));
  const Json stop = request(loop + " and stop", third);
  const Future<Result<int, ChannelError>> whole = scope.share(child.readAhead(stop));
  const Future<Result<channels::local_llm::PromptMeasure, ChannelError>> measured = scope.share(child.measure(stop));
  const Future<Result<QString, ChannelError>> turn = scope.share(child.generate(stop));
  ASSERT_TRUE(waitFor(measured));
  EXPECT_EQ(waitFor(whole).valueOr(-1), waitFor(measured)->promptTokens - 1);
  EXPECT_EQ(waitFor(turn).valueOr({}), " done");
}

TEST_F(LocalLlmBridgeTest, KeepsTheModelForTheNextTurnAndDropsItAfterAQuietWhile) {
  ASSERT_TRUE(waitFor(generate("Then stop")));
  const qint64 child = bridge.localModel().processId();
  ASSERT_NE(child, 0);
  clock.advance(4min);
  ASSERT_TRUE(waitFor(generate("Then stop")));
  EXPECT_EQ(bridge.localModel().processId(), child);
  clock.advance(5min);
  EXPECT_EQ(bridge.localModel().processId(), 0);
  EXPECT_EQ(*waitFor(generate("Then stop")), "done");
}

TEST_F(LocalLlmBridgeTest, RefusesAModelFileOutsideOfflineModels) {
  const QString outside = home.write("elsewhere/tiny.gguf", readFile(model).valueOr({}));
  ASSERT_TRUE(QFile::link(outside, models + "/linked.gguf"));
  for (const QString& path : {outside, models + "/../elsewhere/tiny.gguf", models + "/linked.gguf",
                              models + "/missing.gguf", models, QString("offline_models/tiny.gguf"), QString()}) {
    EXPECT_EQ(errorOf(generate("Then stop", path)), "LOCAL_MODEL_PATH_REFUSED") << path;
  }
  EXPECT_EQ(bridge.localModel().processId(), 0);
  // Within the folder, a way round is no escape.
  EXPECT_EQ(*waitFor(generate("Then stop", models + "/../offline_models/tiny.gguf")), "done");
}

TEST_F(LocalLlmBridgeTest, AFileThatIsNoModelIsAnErrorAndTheNextTurnGoesOn) {
  const QByteArray bytes = readFile(model).valueOr({});
  ASSERT_TRUE(writeFileAtomically(models + "/truncated.gguf", bytes.left(bytes.size() - 1000)));
  ASSERT_TRUE(writeFileAtomically(models + "/corrupt.gguf", QByteArray(bytes.size(), 'x')));
  EXPECT_EQ(errorOf(generate("Then stop", models + "/truncated.gguf")), "LOCAL_MODEL_LOAD_FAILED");
  EXPECT_EQ(errorOf(generate("Then stop", models + "/corrupt.gguf")), "LOCAL_MODEL_LOAD_FAILED");
  EXPECT_EQ(*waitFor(generate("Then stop")), "done");
}

TEST_F(LocalLlmBridgeTest, AChildThatDiesEndsItsTurnAloneWhileTheNextWaits) {
  const Future<ChannelReply> first = generate("Go round the loop", model, 1000);
  const Future<ChannelReply> second = generate("Then stop");
  ASSERT_EQ(::kill(childOnceStarted(), SIGKILL), 0);
  EXPECT_EQ(errorOf(first), "LOCAL_MODEL_CRASHED");
  EXPECT_EQ(*waitFor(second), "done");
}

TEST_F(LocalLlmBridgeTest, EndsAChildThatPassesTheTimeLimit) {
  const Future<ChannelReply> late = generate("Go round the loop", model, 1000);
  const qint64 child = childOnceStarted();
  clock.advance(2min);
  EXPECT_EQ(errorOf(late), "LOCAL_MODEL_TIMEOUT");
  EXPECT_TRUE(waitUntil([&] { return !QDir("/proc/" + QString::number(child)).exists(); }));
  EXPECT_EQ(*waitFor(generate("Then stop")), "done");
}

TEST_F(LocalLlmBridgeTest, ACallerThatGoesEndsTheChildAndPassesTheTurnOn) {
  LocalModelProcess child(clock, QCoreApplication::applicationDirPath() + "/korvia-tavi-local-model");
  const Json loop = JsonObject{{"modelPath", model}, {"prompt", "Go round the loop"}, {"maxTokens", 1000}};
  auto callers = std::make_unique<TaskScope>();
  callers->start(child.generate(loop));
  callers->start(child.generate(loop));
  ASSERT_TRUE(waitUntil([&] { return child.processId() != 0; }));
  const qint64 first = child.processId();
  callers.reset();
  EXPECT_EQ(child.processId(), 0);
  EXPECT_TRUE(waitUntil([&] { return !QDir("/proc/" + QString::number(first)).exists(); }));
  const auto reply = waitFor(child.generate(JsonObject{{"modelPath", model}, {"prompt", "Then stop"}}));
  EXPECT_EQ(reply.valueOr({}), " done");
}

TEST_F(LocalLlmBridgeTest, KeepsEveryOtherAnswerAsItWas) {
  for (const auto& [arguments, code] : {
           std::pair{Json(), "INVALID_ARGS"},
           {R"({"provider":"cloudFallback","modelPath":"x"})"_json, "NOT_IMPLEMENTED"},
           {R"({"provider":"appleIntelligence"})"_json, "APPLE_INTELLIGENCE_UNAVAILABLE"},
       }) {
    EXPECT_EQ(errorOf(app.invoke("generate", arguments)), code) << arguments.dump().toStdString();
  }
  EXPECT_EQ(waitFor(app.invoke("generate", "{}"_json)).error().message,
            "Provider  not implemented on the macOS native bridge.");
  EXPECT_EQ(bridge.localModel().processId(), 0);
}

}  // namespace
}  // namespace tavi::host
