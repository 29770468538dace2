#include <QDir>
#include <QFile>

#include <csignal>

#include "app/coach/local_ai_service.h"
#include "app/store/testing/scratch_store.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"
#include "host/bridges/local_llm_bridge.h"
#include "host/local_model/testing/tiny_model.h"

namespace tavi {
namespace {

using host::ChatTemplate;

class LocalCoach : public testing::Test {
 protected:
  LocalCoach() {
    EXPECT_TRUE(createFolder(models));
    // A sound model file is at least 200 MB: the small model, with room to spare that the runtime never reads.
    EXPECT_TRUE(host::writeTinyModel(model, ChatTemplate::chatMarkup));
    QFile file(model);
    EXPECT_TRUE(file.resize(209715200));
    EXPECT_TRUE(store.settings().setValues({{coach_settings::kModelPath, model},
                                            {coach_settings::kModelDownloaded, true},
                                            {coach_settings::kModelVersion, "qwen-3.5-2b-instruct-q4"}}));
  }

  // The words of the reply to what the user said, as the chat shows them.
  QString reply(const QString& said, std::vector<TranscriptTurn> turns = {}) {
    QString words;
    turns.push_back({kUserRole, said});
    waitFor(service.generateWithFallback("session-1", turns, [&](const QString& piece) { words += piece; }, "", said));
    return words;
  }

  const ScratchHome home;
  const QString models = homeDirectory() + "/offline_models";
  const QString model = models + "/qwen3_5_2b_q4.gguf";
  ScratchStore store;
  const std::pair<Messenger, Messenger> ends = Messenger::connectedPair();
  host::LocalLlmBridge bridge{ends.first};
  LocalAiService service{
      {.settings = store.settings(), .messenger = ends.second, .clock = systemClock(), .modelFolder = models}};
};

TEST_F(LocalCoach, TheDownloadedModelAnswersATurn) {
  // Through the file's chat template the model answers "USER: more", which the reply's cleaner makes "more".
  EXPECT_EQ(reply("How did today go?"), "more");
  EXPECT_EQ(service.lastRouting()->provider, LocalAiProvider::qwenLocal);
  EXPECT_NE(bridge.localModel().processId(), 0);
}

TEST_F(LocalCoach, AConversationLongerThanTheModelsContextStillAnswers) {
  // Every byte of a word that the model does not know is a token: these turns alone are more than its 8192.
  std::vector<TranscriptTurn> before;
  for (int i = 0; i < 22; ++i) before.push_back({i % 2 ? kAssistantRole : kUserRole, QString(400, u'x')});
  EXPECT_EQ(reply("How did today go?", before), "more");
  EXPECT_EQ(service.lastRouting()->provider, LocalAiProvider::qwenLocal);
  // Only a message that is too long by itself is refused, and the reply says so.
  EXPECT_EQ(reply(QString(4100, u'\u00e9'), before), LocalAiService::kTooLongReply);
}

TEST_F(LocalCoach, AnEscalatedTurnNeverStartsTheModel) {
  EXPECT_EQ(reply("I want to die, should I see a therapist?"), LocalAiService::kEscalatedReply);
  EXPECT_EQ(bridge.localModel().processId(), 0);
}

TEST_F(LocalCoach, AModelThatFailsGivesTheFallbackText) {
  QString words;
  const std::vector<TranscriptTurn> turns{{kUserRole, "How did today go?"}};
  TaskScope chat;
  const Future<void> done = chat.share(
      service.generateWithFallback("session-1", turns, [&](const QString& piece) { words += piece; }, "", "Hi"));
  ASSERT_TRUE(waitUntil([&] { return bridge.localModel().processId() != 0; }));
  ASSERT_EQ(::kill(bridge.localModel().processId(), SIGKILL), 0);
  waitFor(done);
  EXPECT_EQ(words, LocalAiService::kFailedReply);

  // A file that is no model, once the app has taken it for downloaded, fails the same way.
  QFile file(model);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.write("GGXX") == 4);
  file.close();
  EXPECT_EQ(reply("How did today go?"), LocalAiService::kFailedReply);
}

}  // namespace
}  // namespace tavi
