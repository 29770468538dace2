#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "base/files.h"
#include "base/paths.h"
#include "base/testing/testing.h"
#include "host/local_model/testing/tiny_model.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"
#include "tests/program/testing/sdk_client.h"

namespace tavi {
namespace {

constexpr char kChat[] = "POST /chat/responses";

// The program's resident memory in kilobytes, as the system counts it.
std::int64_t residentKilobytes(qint64 processId) {
  std::ifstream status(fmt("/proc/{}/status", processId).toStdString());
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6));
  return 0;
}

// How long the program's main thread takes to answer a request at its endpoint: it answers from the event loop that
// draws the window.
std::chrono::milliseconds answerTime(int port) {
  const auto started = std::chrono::steady_clock::now();
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{
      .sin_family = AF_INET, .sin_port = htons(std::uint16_t(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request =
        fmt("GET /mcp HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nConnection: close\r\n\r\n", port).toStdString();
    (void)::write(socket, request.data(), request.size());
    char answer[512];
    (void)::read(socket, answer, sizeof answer);
  }
  ::close(socket);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
}

// Samples the program's memory and how soon it answers, on a thread of its own, until it is destroyed.
class Watch {
 public:
  Watch(qint64 processId, int port) : baseline_(residentKilobytes(processId)) {
    thread_ = std::jthread([=, this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        peak_ = std::max<std::int64_t>(peak_, residentKilobytes(processId));
        slowest_ = std::max<std::int64_t>(slowest_, answerTime(port).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }

  std::int64_t addedKilobytes() const { return peak_ - baseline_; }
  std::int64_t slowestMilliseconds() const { return slowest_; }

 private:
  std::int64_t baseline_;
  std::atomic<std::int64_t> peak_{0};
  std::atomic<std::int64_t> slowest_{0};
  std::jthread thread_;
};

// The coach's pane in the real program, typed into with real keys.
class Coaching : public testing::Test {
 protected:
  void start(const Json& settings, const RunningProgram::Options& options = {}) {
    writeProgramSettings(settingsOfAReturningUser().merge(settings.members()));
    ASSERT_TRUE(program.emplace(options).waitUntilUp());
  }

  // The small model in place of the downloaded one: sound as far as the app can tell, and run by the real runtime.
  static JsonObject withTheSmallModel() {
    const QString model = homeDirectory() + "/offline_models/qwen3_5_2b_q4.gguf";
    EXPECT_TRUE(createFolder(homeDirectory() + "/offline_models"));
    EXPECT_TRUE(host::writeTinyModel(model, host::ChatTemplate::chatMarkup));
    QFile file(model);
    EXPECT_TRUE(file.resize(209715200));
    return {{"conversation_intro_seen", true},
            {"kOfflineAiModelPath", model},
            {"kOfflineAiModelDownloaded", true},
            {"kOfflineAiModelVersion", "qwen-3.5-2b-instruct-q4"}};
  }

  const ScratchHome home;
  const ScratchDesktop desktop;
  std::optional<RunningProgram> program;
};

TEST_F(Coaching, TheIntroductionRepeatsUntilStartTalkingAndEnterSendsToTheCoach) {
  FakeBackend backend;
  backend.answerChat({"Tell me ", "more."});
  ASSERT_NO_FATAL_FAILURE(start(JsonObject(), {.environment = {{"TAVI_API_BASE_URL", backend.url()}}}));
  ASSERT_TRUE(program->press("Conversation") && program->waitFor("Talk to your data"));
  ASSERT_TRUE(pressKey("Escape"));
  ASSERT_TRUE(program->press("Today") && program->press("Conversation"));
  ASSERT_TRUE(program->waitFor("Talk to your data") && program->press("Start talking"));

  // No model file is in place, so where the chat runs comes first.
  ASSERT_TRUE(program->waitFor("Where should this chat run?") && program->press("Use the Coach"));
  ASSERT_TRUE(program->enter("Message", "Rough day"));
  ASSERT_TRUE(pressKey("shift+Return") && typeText("really") && pressKey("Return"));
  ASSERT_TRUE(program->waitFor("Tell me more.") && program->waitFor("Cloud"));
  ASSERT_EQ(backend.count(kChat), 1);
  EXPECT_EQ(backend.last(kChat).json()["messages"],
            Json(JsonArray{JsonObject{{"role", "user"}, {"content", "Rough day\nreally"}}}));

  ASSERT_TRUE(program->press("Timeline") && program->press("Conversation"));
  EXPECT_TRUE(program->waitFor("Your last conversation is kept on this Mac, on your Timeline."));
  EXPECT_FALSE(program->names().contains("Talk to your data"));
}

TEST_F(Coaching, AnEventOfAGigabyteWithNoEndEndsTheTurnWithoutFillingMemory) {
  FakeBackend backend;
  constexpr qint64 kEventBytes = qint64(1) << 30;
  auto sent = std::make_shared<qint64>(0);
  backend.answerWith(kChat, [sent](const SeenRequest&) {
    return FakeBackend::eventStream([sent, piece = QByteArray(64 << 10, 'x')]() -> QByteArray {
      if (*sent >= kEventBytes) return {};
      const QByteArray next = *sent == 0 ? "data: " + piece : piece;
      *sent += next.size();
      return next;
    });
  });
  ASSERT_NO_FATAL_FAILURE(
      start(JsonObject{{"conversation_intro_seen", true}}, {.environment = {{"TAVI_API_BASE_URL", backend.url()}}}));
  ASSERT_TRUE(program->press("Conversation") && program->waitFor("Where should this chat run?"));
  ASSERT_TRUE(program->press("Use the Coach"));
  std::optional<Watch> watch;
  watch.emplace(program->processId(), QUrl(programEndpoint()).port());
  ASSERT_TRUE(program->enter("Message", "Rough day") && pressKey("Return"));
  ASSERT_TRUE(program->waitFor("Something broke on our side, not your message. Try again shortly."));
  const std::int64_t added = watch->addedKilobytes();
  const std::int64_t slowest = watch->slowestMilliseconds();
  watch.reset();
  RecordProperty("added_kilobytes", int(added));
  RecordProperty("slowest_answer_ms", int(slowest));
  std::cout << "Sent " << *sent << " bytes of the event; added " << added << " KB; slowest answer " << slowest
            << " ms\n";
  EXPECT_LT(added, 100 << 10);
  EXPECT_LT(*sent, kEventBytes);
}

TEST_F(Coaching, WithNoBackendAndNoModelAMessageWaitsUntilTheModelIsCopiedIn) {
  ASSERT_NO_FATAL_FAILURE(start(JsonObject{{"conversation_intro_seen", true}}));
  ASSERT_TRUE(program->press("Conversation") && program->waitFor("Where should this chat run?"));
  ASSERT_TRUE(program->enter("Message", "Hello there") && pressKey("Return"));
  EXPECT_TRUE(
      program->waitFor("Set up the on-device model first: the Coach isn\u2019t available in this copy of Tavi."));
  // With nowhere to download it from, the panel says where the file goes.
  const QString model = homeDirectory() + "/offline_models/qwen3_5_2b_q4.gguf";
  EXPECT_TRUE(program->waitFor(model));
  for (const char* dead : {"Download on-device model", "Use the Coach"})
    EXPECT_FALSE(program->names().contains(dead)) << dead;

  ASSERT_TRUE(createFolder(homeDirectory() + "/offline_models"));
  ASSERT_TRUE(host::writeTinyModel(model, host::ChatTemplate::chatMarkup));
  QFile file(model);
  ASSERT_TRUE(file.resize(209715200));
  ASSERT_TRUE(program->press("Check again"));
  ASSERT_TRUE(waitUntil([&] { return !program->names().contains("Where should this chat run?"); }));
  // The message still waits in the composer; a question kept for the Coach where there is one is answered here too.
  ASSERT_TRUE(pressKey("Return") && program->waitFor("On this Mac"));
  ASSERT_TRUE(program->enter("Message", "How has my week been?") && pressKey("Return"));
  const auto answered = [&] {
    const QStringList names = program->names();
    const qsizetype at = names.lastIndexOf("How has my week been?");
    return at >= 0 && names.indexOf("more", at) > at && names.indexOf("On this Mac", at) > at;
  };
  EXPECT_TRUE(waitUntil(answered)) << program->names().join(" | ");
}

TEST_F(Coaching, TheDownloadedModelAnswersOnThisMachineAndTheChatIsKept) {
  ASSERT_NO_FATAL_FAILURE(start(withTheSmallModel()));
  ASSERT_TRUE(program->press("Conversation"));
  ASSERT_TRUE(program->enter("Message", "How did today go?") && pressKey("Return"));
  // Through the file's chat template the model answers "USER: more", which the reply's cleaner makes "more".
  ASSERT_TRUE(program->waitFor("more") && program->waitFor("On this Mac"));
  ASSERT_TRUE(program->press("Today") && program->press("Conversation"));
  EXPECT_TRUE(program->waitFor("Your last conversation is kept on this Mac, on your Timeline."));
}

TEST_F(Coaching, WithNoServiceAModelCopiedByHandAnswersAConversationLongerThanItsContext) {
  // The small model put in place by hand, as the profile names it, with no entry of it in the settings. Its context
  // holds the prompt's fixed part and a few turns, since each byte of the turns is a token to it.
  const QString models = homeDirectory() + "/offline_models";
  ASSERT_TRUE(createFolder(models));
  ASSERT_TRUE(host::writeTinyModel(models + "/qwen3_5_2b_q4.gguf", host::ChatTemplate::chatMarkup, 4608));
  QFile file(models + "/qwen3_5_2b_q4.gguf");
  ASSERT_TRUE(file.resize(209715200));
  ASSERT_NO_FATAL_FAILURE(start(JsonObject{{"conversation_intro_seen", true}}));
  ASSERT_TRUE(program->press("Conversation"));
  for (int turn = 1; turn <= 4; ++turn) {
    const QString said = fmt("Turn {} of a long talk about the day", turn);
    ASSERT_TRUE(program->enter("Message", said) && pressKey("Return"));
    // Through the file's chat template the model answers "USER: more", which the reply's cleaner makes "more".
    const auto answered = [&] {
      const QStringList names = program->names();
      const qsizetype at = names.lastIndexOf(said);
      return at >= 0 && names.indexOf("more", at) > at && names.indexOf("On this Mac", at) > at;
    };
    ASSERT_TRUE(waitUntil(answered)) << said;
  }
  EXPECT_TRUE(program->log().contains("[coach] The prompt leaves out")) << program->log();
  for (const char* nowhere : {"Where should this chat run?", "Use the Coach", "The Coach can take this one."})
    EXPECT_FALSE(program->names().contains(nowhere)) << nowhere;
}

TEST_F(Coaching, ThePlanFlowFromTodaysPlanCardChangesThePlanInOneLine) {
  ASSERT_NO_FATAL_FAILURE(start(withTheSmallModel()));
  ASSERT_TRUE(program->press("Change") && program->waitFor("Commit plan\u2026"));
  ASSERT_TRUE(pressKey("Return"));
  ASSERT_TRUE(program->waitFor("Let's take it one thing at a time. What matters most to you now?"));
  EXPECT_TRUE(program->waitFor("On this Mac"));
  ASSERT_TRUE(program->enter("Message", "My health") && pressKey("Return"));
  ASSERT_TRUE(program->waitFor("Got it. What's really been going on, including the bits you'd rather skip?"));
  ASSERT_TRUE(program->enter("Message", "Long days") && pressKey("Return"));
  ASSERT_TRUE(program->waitForPart("Thanks. What's one small thing"));
  ASSERT_TRUE(program->enter("Message", QString(141, u'a')) && pressKey("Return"));
  ASSERT_TRUE(program->waitFor("That is a lot for one plan. Can you say the one small thing in a single line?"));
  const QString line = "Walk after lunch " + QString(123, u'b');
  ASSERT_TRUE(program->enter("Message", line) && pressKey("Return"));
  ASSERT_TRUE(program->waitForPart("Your plan in one line: \"" + line + "\""));
  ASSERT_TRUE(program->press("Commit plan\u2026") && program->press("Commit"));
  EXPECT_TRUE(program->waitFor("Plan committed: " + line));
  ASSERT_TRUE(program->press("Today"));
  EXPECT_TRUE(program->waitFor(line));
}

}  // namespace
}  // namespace tavi
