#include "app/import/readers/claude_facts.h"

#include "app/import/readers/json_view.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

// The lists of one stretch, by what they hold.
auto listsOf(const ClaudeFacts& facts) {
  std::vector<std::pair<Fingerprint, std::uint32_t>> lines;
  for (const ClaudeLine& line : facts.lines) lines.emplace_back(line.uuid, line.detail);
  std::vector<std::uint32_t> replies;
  for (const ClaudeFacts::Reply& reply : facts.replies) replies.push_back(reply.toolCallCount);
  return std::tuple(lines, replies, std::vector(facts.toolCalls.begin(), facts.toolCalls.end()),
                    std::vector(facts.promptTexts.begin(), facts.promptTexts.end()), facts.dispatches.size());
}

ClaudeFacts read(const std::vector<const char*>& lines, ClaudeFacts::Room* room) {
  simdjson::dom::parser parser;
  ClaudeFacts facts(room);
  for (const char* line : lines) facts.add(JsonView(parser.parse(std::string_view(line)).value()));
  facts.seal();
  return facts;
}

// A thread reads stretch after stretch in one room: each stretch's facts are what it gives alone, and stay so once the
// room has moved on to the next.
TEST(ClaudeFacts, AStretchReadInARoomUsedBeforeIsWhatItIsAlone) {
  const std::vector<const char*> first = {
      R"({"type": "user", "uuid": "u1", "message": {"content": "Go"}})",
      R"({"type": "assistant", "uuid": "a1", "message": {"content": [{"type": "tool_use", "name": "Bash"},
          {"type": "tool_use", "name": "mcp__ccd_session__spawn_task", "id": "t", "input": {"prompt": "Do"}}]}})",
      R"({"type": "user", "uuid": "u2", "message": {"content": "And then"}})"};
  const std::vector<const char*> second = {
      R"({"type": "assistant", "uuid": "a2", "message": {"content": [{"type": "tool_use", "name": "Read"}]}})",
      R"({"type": "user", "uuid": "u3", "message": {"content": "Stop"}})"};
  ClaudeFacts::Room room;
  const ClaudeFacts firstInRoom = read(first, &room);
  const auto firstLists = listsOf(firstInRoom);
  const ClaudeFacts secondInRoom = read(second, &room);
  EXPECT_EQ(listsOf(secondInRoom), listsOf(read(second, nullptr)));
  EXPECT_EQ(listsOf(firstInRoom), firstLists);
  EXPECT_EQ(firstLists, listsOf(read(first, nullptr)));
  // Each list holds its own values, whatever lies beside it.
  EXPECT_EQ(std::get<0>(firstLists).size(), 3U);
  EXPECT_EQ(std::get<2>(firstLists), (std::vector<TextId>{1, 2}));
  EXPECT_EQ(std::get<3>(firstLists), (std::vector{fingerprintOf("Go"), fingerprintOf("And then")}));
  EXPECT_EQ(firstInRoom.dispatches[0].text, fingerprintOf("Do"));
  EXPECT_EQ(std::get<2>(listsOf(secondInRoom)), std::vector<TextId>{1});
  EXPECT_EQ(std::get<3>(listsOf(secondInRoom)), std::vector{fingerprintOf("Stop")});
  EXPECT_TRUE(room.lines.empty());
}

}  // namespace
}  // namespace tavi
