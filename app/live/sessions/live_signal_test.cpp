#include "app/live/sessions/live_signal.h"

#include "app/live/socket/line_splitter.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

std::optional<LiveSignal> parseWith(const std::string& event, const std::string& members) {
  return LiveSignal::parse(R"({"event":")" + event + R"(","tool":"codex","session":"s",)" + members + "}");
}

TEST(LiveSignal, DropsLinesThatAreNoReport) {
  for (const char* line :
       {"", "[]", "{", R"({"event":1,"tool":"t","session":"s"})", R"({"event":"Stop","tool":"t","session":"s"})",
        R"({"event":"stop","tool":"","session":"s"})", R"({"event":"stop","tool":"t"})",
        "{\"event\":\"stop\",\"tool\":\"\xff\",\"session\":\"s\"}",
        R"({"event":"halted","tool":"t","session":"s","errorKind":"rate_limit","resumesAt":1e300})"})
    EXPECT_FALSE(LiveSignal::parse(line)) << line;
}

// An id is short: a line whose texts run past their bounds is refused whole, and never kept as a session.
TEST(LiveSignal, RefusesTextsBeyondTheirBounds) {
  const auto line = [](qsizetype tool, qsizetype session, qsizetype sizeBucket) {
    return R"({"event":"prompt_submitted","tool":")" + std::string(tool, 't') + R"(","session":")" +
           std::string(session, 's') + R"(","sizeBucket":")" + std::string(sizeBucket, 'b') + "\"}";
  };
  EXPECT_TRUE(LiveSignal::parse(line(kLongestToolId, kLongestSessionId, kLongestSizeBucket)));
  for (const std::string& longer :
       {line(kLongestToolId + 1, 1, 1), line(1, kLongestSessionId + 1, 1), line(1, 1, kLongestSizeBucket + 1)})
    EXPECT_FALSE(LiveSignal::parse(longer)) << longer.size();
}

TEST(LiveSignal, KeepsAProcessOnlyWhenItWasFoundInAKnownWay) {
  const std::pair<const char*, std::optional<AgentProcessRef>> cases[] = {
      {R"("pid":1)", {}},
      {R"("pid":42.0)", {}},
      {R"("pid":42,"pidMarker":"@google/gemini-cli")", AgentProcessRef{42}},
      {R"("pid":42,"pidMatch":"path","pidMarker":"@google/gemini-cli")", AgentProcessRef{42, "@google/gemini-cli"}},
      {R"("pid":42,"pidMatch":"path","pidMarker":"other")", {}},
      {R"("pid":42,"pidMatch":"name")", {}}};
  for (const auto& [members, process] : cases) EXPECT_EQ(parseWith("stop", members)->process(), process) << members;
}

TEST(LiveSignal, ReadsOptionalMembersLeniently) {
  EXPECT_EQ(parseWith("stop", R"("backgroundTasks":2.9)")->backgroundTasks, 2);
  EXPECT_EQ(parseWith("stop", R"("backgroundTasks":-3)")->backgroundTasks, 0);
  EXPECT_FALSE(parseWith("stop", R"("backgroundTasks":"2")")->backgroundTasks);
  const std::string limit = R"("errorKind":"rate_limit","resumesAt":1700000000.5)";
  EXPECT_FALSE(parseWith("stop", limit)->errorKind);
  EXPECT_EQ(parseWith("halted", limit)->resumesAt, DateTime::fromMilliseconds(1'700'000'000'500));
}

TEST(SocketLineSplitter, SplitsAcrossReadsAndSkipsOnlyTheEndlessLine) {
  std::vector<std::string> lines;
  const SocketLineSplitter::OnLine keep = [&](std::string_view line) { lines.emplace_back(line); };
  SocketLineSplitter splitter;
  const std::string half(SocketLineSplitter::kMaxLineBytes / 2 + 1, 'x');
  for (const std::string& bytes : std::vector<std::string>{"a\r", "\nb", "c\rd\n", half, half, "tail\ne"})
    splitter.feed(bytes, keep);
  splitter.finish(keep);
  EXPECT_THAT(lines, testing::ElementsAre("a", "bc", "d", "e"));
}

}  // namespace
}  // namespace tavi
