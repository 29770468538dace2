#include "base/channels/local_llm.h"
#include "base/channels/status_item.h"
#include "base/testing/testing.h"

namespace tavi::channels {
namespace {

// The text of the record that the JSON text reads as, or nothing when it is none.
template <class Record>
std::optional<QByteArray> rewritten(const char* text) {
  const std::optional<Record> record = Json::parse(std::string_view(text))->as<Record>();
  if (!record) return std::nullopt;
  return Json(*record).dump();
}

TEST(LocalModelContract, KeepsTheTextOfEachRecord) {
  for (const char* text : {
           R"({"provider":"qwenLocal","modelPath":"/models/q.gguf","prompt":"Hi","temperature":0.7,"maxTokens":220})",
           R"({"provider":"appleIntelligence","prompt":"USER: Hi\nASSISTANT:\n","temperature":0.2,"maxTokens":64})",
           R"({"provider":"qwenLocal","prompt":"Hi","temperature":0.7,"maxTokens":220,"stream":4})",
       })
    EXPECT_EQ(rewritten<local_llm::Generation>(text), text);
  EXPECT_EQ(rewritten<local_llm::ReplyPiece>(R"({"stream":4,"text":" Two"})"), R"({"stream":4,"text":" Two"})");
  for (const char* unreadable : {R"({"stream":4})", R"({"text":"Two"})", R"({"stream":"4","text":"Two"})"})
    EXPECT_EQ(rewritten<local_llm::ReplyPiece>(unreadable), std::nullopt) << unreadable;
  EXPECT_EQ(rewritten<local_llm::Reply>(R"("A reply.")"), R"("A reply.")");
  EXPECT_EQ(rewritten<local_llm::PromptMeasure>(R"({"promptTokens":12,"promptLimit":100})"),
            R"({"promptTokens":12,"promptLimit":100})");

  EXPECT_EQ(R"({"provider":"qwenLocal"})"_json.as<local_llm::Generation>(),
            (local_llm::Generation{.provider = "qwenLocal", .temperature = 0.7, .maxTokens = 220}));
  for (const char* unreadable : {"null", "[]", R"("qwenLocal")"})
    EXPECT_EQ(rewritten<local_llm::Generation>(unreadable), std::nullopt) << unreadable;
  EXPECT_EQ(rewritten<local_llm::Reply>(R"({"text":"A reply."})"), std::nullopt);
}

TEST(StatusItemContract, KeepsTheTextOfEachRecord) {
  EXPECT_EQ(rewritten<status_item::Point>(R"({"x":11,"y":13})"), R"({"x":11,"y":13})");
  EXPECT_EQ(rewritten<status_item::ResolvedPoint>(R"({"x":20,"y":9,"captured":true})"),
            R"({"x":20,"y":9,"captured":true})");
  EXPECT_EQ(rewritten<status_item::DemoFrame>(R"({"x":40.5,"y":60.25,"side":90.5})"),
            R"({"x":40.5,"y":60.25,"side":90.5})");
  for (const char* text : {R"({"severity":3,"confidence":0.5,"label":"Learning"})", R"({"label":"Learning"})"})
    EXPECT_EQ(rewritten<status_item::Telemetry>(text), text);
  for (const char* text : {
           R"({"y":0.65,"x":0.4,"impulse":"prompt","awaiting":2,"stopped":"rate_limit","bell":"armed"})",
           R"({"y":0.5,"bell":"armed"})",
       })
    EXPECT_EQ(rewritten<status_item::LiveDemand>(text), text);
}

TEST(StatusItemContract, TakesOnlyWholeCells) {
  EXPECT_EQ(R"({"x":16.0,"y":3})"_json.as<status_item::Point>(), (status_item::Point{16, 3}));
  for (const char* unreadable : {R"({"x":16.5,"y":16})", R"({"x":16})", R"({"x":"16","y":16})"})
    EXPECT_EQ(Json::parse(std::string_view(unreadable))->as<status_item::Point>(), std::nullopt) << unreadable;
  EXPECT_EQ(R"({"x":3,"y":3})"_json.as<status_item::ResolvedPoint>(), (status_item::ResolvedPoint{3, 3, false}));
  EXPECT_EQ(R"({"x":40,"y":40})"_json.as<status_item::DemoFrame>(), std::nullopt);
  EXPECT_EQ(R"({"severity":2.5,"label":"Learning"})"_json.as<status_item::Telemetry>()->severity, std::nullopt);
}

}  // namespace
}  // namespace tavi::channels
