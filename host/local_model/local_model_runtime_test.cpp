#include "host/local_model/local_model_runtime.h"

#include "base/files.h"
#include "base/testing/testing.h"
#include "host/local_model/testing/tiny_model.h"

namespace tavi::host {
namespace {

class LocalModelRuntimeTest : public testing::Test {
 protected:
  QString model(ChatTemplate chatTemplate = ChatTemplate::none) {
    const QString path = folder.path() + (chatTemplate == ChatTemplate::none ? "/plain.gguf" : "/chat.gguf");
    EXPECT_TRUE(writeTinyModel(path, chatTemplate));
    return path;
  }
  Result<QString, GenerationFailure> generate(const QString& path, const QString& prompt, double temperature = 0,
                                              int maxTokens = 220, std::optional<std::uint32_t> seed = {}) {
    pieces.clear();
    return runtime.generate({.modelPath = path,
                             .instructions = "Answer briefly.",
                             .prompt = prompt,
                             .temperature = temperature,
                             .maxTokens = maxTokens,
                             .seed = seed},
                            [this](const QString& piece) { pieces.append(piece); });
  }

  const ScratchFolder folder;
  LocalModelRuntime runtime;
  QStringList pieces;  // Of the last generation.
};

// Reasoning that the model writes before its reply is no part of it.
TEST_F(LocalModelRuntimeTest, CompletesPlainTextUpToTheEndTheUsersTurnOrTheTokenLimit) {
  const QString path = model();
  for (const auto& [prompt, maxTokens, reply] : {
           std::tuple{"Then stop", 220, " done"},
           {"Hand it to the user", 220, " reply"},
           {"Go round the loop", 5, " round loop round loop round"},
           {"Go round the loop", 1, " round"},
           {"Let me ponder", 220, " done"},
           {"Let me ponder", 2, ""},
       }) {
    const auto generated = generate(path, prompt, 0, maxTokens);
    ASSERT_TRUE(generated) << generated.error().message;
    EXPECT_EQ(*generated, reply) << prompt;
    EXPECT_FALSE(runtime.usedChatTemplate());
    // Streamed, the same reply comes piece by piece, as soon as no reasoning or next turn can take a piece back.
    EXPECT_EQ(pieces.join(""), reply) << prompt;
  }
  ASSERT_TRUE(generate(path, "Go round the loop", 0, 5));
  EXPECT_EQ(pieces, (QStringList{" round", " loop", " round", " loop", " round"}));
  ASSERT_TRUE(generate(path, "Hand it to the user"));
  EXPECT_EQ(pieces, QStringList{" reply"});  // The line break waits for what follows it, the next turn.
}

TEST_F(LocalModelRuntimeTest, ReadsOnlyWhatFollowsThePartOfThePromptThatItReadLastTime) {
  const QString path = model();
  // The reply and the tokens read of a runtime that has read nothing before.
  const auto fresh = [&](const QString& prompt) {
    LocalModelRuntime runtime;
    const auto reply = runtime.generate({.modelPath = path, .instructions = "Answer briefly.", .prompt = prompt});
    return std::pair(reply.valueOr("failed"), runtime.promptTokensRead());
  };
  const QString loop = "Go round the loop";
  const QString longer = loop + " and stop";
  const int loopTokens = fresh(loop).second;
  ASSERT_TRUE(generate(path, loop, 0, 3));
  EXPECT_EQ(runtime.promptTokensRead(), loopTokens);
  // The same prompt again reads its last token alone, a longer one what it adds.
  for (const auto& [prompt, read] : {std::pair{loop, 1}, {longer, fresh(longer).second - loopTokens}, {loop, 1}}) {
    const auto generated = generate(path, prompt);
    ASSERT_TRUE(generated) << generated.error().message;
    EXPECT_EQ(*generated, fresh(prompt).first) << prompt;
    EXPECT_EQ(runtime.promptTokensRead(), read) << prompt;
  }
  // One that parts after the instructions reads the rest, and so does one that needs more room than the context has.
  EXPECT_EQ(generate(path, "Then stop").valueOr({}), " done");
  EXPECT_GT(runtime.promptTokensRead(), 1);
  const int instructions = fresh("Then stop").second - runtime.promptTokensRead();
  EXPECT_GT(instructions, 0);
  const QString wide = QString(3000, QChar(u'\u00e9')) + " stop";
  EXPECT_EQ(generate(path, wide).valueOr({}), " done");
  EXPECT_EQ(runtime.promptTokensRead(), fresh(wide).second - instructions);
}

TEST_F(LocalModelRuntimeTest, ReadsAheadTheStartOfAUserTurnToCome) {
  for (const ChatTemplate chatTemplate : {ChatTemplate::none, ChatTemplate::chatMarkup}) {
    const QString path = model(chatTemplate);
    const GenerationRequest start{.modelPath = path, .instructions = "Answer briefly.", .prompt = "Go round the loop"};
    GenerationRequest whole = start;
    whole.prompt += " and stop";
    LocalModelRuntime fresh;
    const auto freshReply = fresh.generate(whole);
    ASSERT_TRUE(freshReply) << freshReply.error().message;

    LocalModelRuntime ahead;
    const auto read = ahead.readAhead(start);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_GT(*read, 0);
    EXPECT_EQ(ahead.readAhead(start).valueOr(-1), 0);  // Held already.
    // The turn that starts so reads only the rest of itself, and is answered as if read whole.
    EXPECT_EQ(ahead.generate(whole).valueOr({}), *freshReply);
    EXPECT_EQ(ahead.promptTokensRead(), fresh.promptTokensRead() - *read);
  }
}

TEST_F(LocalModelRuntimeTest, ReadsAheadAWholePromptToComeAndStopsWhereItIsKeepingWhatItRead) {
  for (const ChatTemplate chatTemplate : {ChatTemplate::none, ChatTemplate::chatMarkup}) {
    const QString path = model(chatTemplate);
    // Some batches long, for each byte of it is a token.
    const QString filler(600, QChar(u'\u00e9'));
    const GenerationRequest request{.modelPath = path,
                                    .instructions = "Answer briefly.",
                                    .prompt = filler + " go " + filler + " round the loop",
                                    .maxTokens = 3};
    GenerationRequest whole = request;
    whole.wholePrompt = true;
    GenerationRequest start = whole;
    start.prompt = filler;
    start.wholePrompt = false;
    LocalModelRuntime fresh;
    const auto freshReply = fresh.generate(request);
    ASSERT_TRUE(freshReply) << freshReply.error().message;
    const int all = fresh.promptTokensRead();

    LocalModelRuntime ahead;
    const int held = ahead.readAhead(start).valueOr(-1);
    ASSERT_GT(held, 0);
    // Told to stop before it reads, it reads nothing; told within its first batch, it gives that batch up and keeps
    // what it held.
    EXPECT_EQ(ahead.readAhead(whole, [] { return true; }).valueOr(-1), 0);
    int asked = 0;
    EXPECT_EQ(ahead.readAhead(whole, [&] { return ++asked > 1; }).valueOr(-1), 0) << "asked while it reads";
    // The rest but the last token, which the generation reads again all the same; then nothing more.
    EXPECT_EQ(ahead.readAhead(whole).valueOr(-1), all - 1 - held);
    EXPECT_EQ(ahead.readAhead(whole).valueOr(-1), 0);
    // The turn reads its last token alone, and is answered as if read whole.
    EXPECT_EQ(ahead.generate(request).valueOr({}), *freshReply);
    EXPECT_EQ(ahead.promptTokensRead(), 1);
  }
}

TEST(LocalModelThreadsTest, WritesOnHalfTheProcessorsAndReadsOnAllButOneFewerForASmallModel) {
  constexpr std::uint64_t kMegabyte = 1 << 20;
  for (const auto& [modelBytes, allowed, cores, writing, reading] : {
           // The default profile's model: every reading thread pays for itself.
           std::tuple{1100 * kMegabyte, 15, 15, 7, 14},
           {1100 * kMegabyte, 8, 8, 4, 7},
           {1100 * kMegabyte, 8, 4, 4, 4},  // Two processors a core.
           {1100 * kMegabyte, 16, 8, 8, 8},
           {1100 * kMegabyte, 2, 2, 1, 1},
           {1100 * kMegabyte, 64, 64, 8, 16},
           {300 * kMegabyte, 15, 15, 2, 9},
           {1 * kMegabyte, 15, 15, 1, 1},
           {1100 * kMegabyte, 1, 1, 1, 1},
       }) {
    const LocalModelRuntime::Threads threads = LocalModelRuntime::threadsFor(modelBytes, allowed, cores);
    EXPECT_EQ(std::pair(threads.writing, threads.reading), std::pair(writing, reading))
        << modelBytes / kMegabyte << " MB on " << allowed << " processors of " << cores << " cores";
  }
}

TEST_F(LocalModelRuntimeTest, UsesTheFilesChatTemplate) {
  // The template's prompt ends in a line break, which the model follows with "USER: more" and its end of turn.
  const auto generated = generate(model(ChatTemplate::chatMarkup), "Then stop");
  ASSERT_TRUE(generated) << generated.error().message;
  EXPECT_EQ(*generated, "USER: more");
  EXPECT_TRUE(runtime.usedChatTemplate());
}

TEST_F(LocalModelRuntimeTest, SamplesAtTheGivenTemperature) {
  const QString path = model();
  // Where the table names the next token, it wins at an everyday temperature.
  EXPECT_EQ(generate(path, "Then stop", 0.7, 220, 1).valueOr({}), " done");
  // Where it names two, the sampler tosses a coin, and a seed repeats its tosses.
  const QString tossed = generate(path, "Toss a coin", 1, 12, 7).valueOr({});
  EXPECT_THAT(tossed.split(' '), testing::IsSupersetOf({"heads", "tails"}));
  EXPECT_EQ(tossed, generate(path, "Toss a coin", 1, 12, 7).valueOr({}));
  EXPECT_NE(tossed, generate(path, "Toss a coin", 1, 12, 8).valueOr({}));
}

TEST_F(LocalModelRuntimeTest, KeepsTheModelLoadedForTheNextRequest) {
  const QString path = model();
  ASSERT_TRUE(generate(path, "Then stop"));
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(generate(path, "Then stop").valueOr({}), " done");
}

TEST_F(LocalModelRuntimeTest, RefusesFilesThatAreNoModelAndPromptsTooLong) {
  const QString path = model();
  const QByteArray bytes = readFile(path).valueOr({});
  const QString truncated = folder.write("truncated.gguf", bytes.left(bytes.size() / 2));
  const QString corrupt = folder.write("corrupt.gguf", QByteArray(bytes).replace(0, 4, "GGXX"));
  for (const QString& bad : {truncated, corrupt, folder.path("missing.gguf")}) {
    const auto generated = generate(bad, "Then stop");
    ASSERT_FALSE(generated) << bad;
    EXPECT_EQ(generated.error().code, "LOCAL_MODEL_LOAD_FAILED");
  }
  // The model's context holds 8192 tokens; every byte of this prompt is one.
  EXPECT_EQ(generate(path, QString(4100, QChar(u'\u00e9'))).error().code, "LOCAL_MODEL_PROMPT_TOO_LONG");
  EXPECT_EQ(generate(path, "Then stop").valueOr({}), " done");
}

}  // namespace
}  // namespace tavi::host
