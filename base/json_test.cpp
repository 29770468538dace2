#include "base/json.h"

#include <cstring>

#include "base/json_items.h"
#include "base/json_writer.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

struct Entry {
  QString id;
  std::optional<int> count;

  Json toJson() const { return JsonObject{{"id", id}, {"count", omitIfNull(count)}}; }
  static Entry fromJson(const Json& json) { return {json.require<QString>("id"), json.nullable<int>("count")}; }
};

TEST(Json, KeepsOrderNumbersAndText) {
  for (const char* text : {R"({"z":1.0,"a":1,"m":[9007199254740993,1e+21,1e-7,-0.5,true,null],"é":{}})",
                           R"("quote \" slash \\ line \n bell \u0007 😀")"}) {
    EXPECT_EQ(Json::parse(text)->dump(), text);
  }
  EXPECT_EQ(R"({"a":1,"b":2,"a":3})"_json.dump(), R"({"a":3,"b":2})");
  EXPECT_EQ(R"({"a":[1],"b":[]})"_json.dump(2), "{\n  \"a\": [\n    1\n  ],\n  \"b\": []\n}");
  EXPECT_EQ(R"({"é":1})"_json["é"], 1);
}

TEST(Json, RepairsLoneSurrogatesAndRefusesWhatIsBroken) {
  EXPECT_EQ(R"("\ud83d \ud83d\ude00 \\ud83d")"_json, "\uFFFD 😀 \\ud83d");
  for (const std::string& text : {std::string(), std::string("{\"a\":"), std::string("\"\xff\""),
                                  std::string(600, '[') + std::string(600, ']')}) {
    EXPECT_FALSE(Json::parse(std::string_view(text)));
  }
}

// Each item comes out as it would from a parse of the whole list, and a list that is not valid JSON as a whole fails.
TEST(Json, ReadsAListItemByItemAndFailsWhereTheWholeWould) {
  for (const char* text :
       {"[]", " [ ] ", R"([{"a":"],\"}"},[1,[2]],"\ud83d",-0.5,null])", "\n[ {\"b\": {\"c\": []}} ,\t1 ]\n"}) {
    JsonArray items;
    const auto count = parseJsonItems(text, [&](const Json& item) { items.push_back(item); });
    ASSERT_TRUE(count) << text;
    EXPECT_EQ(*count, items.size());
    EXPECT_EQ(Json(items), Json::parse(text).valueOr({})) << text;
  }
  const auto ignore = [](const Json&) {};
  for (const char* text : {"", "[1,2", R"([1,"],)", "[1,]", "[,1]", "[1 2]", "[1}]", "[{\"a\":1}}]", "[1]]", "[1] x",
                           "[\"\\\"]", R"([1,{"a":}])"}) {
    EXPECT_FALSE(parseJsonItems(text, ignore)) << text;
    EXPECT_FALSE(Json::parse(text)) << "whole: " << text;
  }
  EXPECT_EQ(parseJsonItems(R"({"a":[]})", ignore).error().message, "Not a JSON list");
  EXPECT_EQ(parseJsonItems(R"("[]")", ignore).error().message, "Not a JSON list");
  EXPECT_EQ(parseJsonItems("[18446744073709551616]", ignore).error().code, Json::kIntegerTooLarge);
}

// Each integer beyond 64 bits is named by where it lies, and the rest of the document is read all the same.
TEST(Json, NamesWhereItsIntegersBeyond64BitsLie) {
  const std::tuple<const char*, QStringList, const char*> cases[] = {
      {R"({"id":7,"params":{"arguments":{"limit":1000000000000000000000000000000}}})",
       {"params.arguments.limit"},
       R"({"id":7,"params":{"arguments":{"limit":null}}})"},
      {R"([0.12345678901234567890123, {"a\"b": "18446744073709551616", "c": [1, -9223372036854775809]}])",
       {"[1].c[1]"},
       R"([0.12345678901234567890123, {"a\"b": "18446744073709551616", "c": [1, null]}])"},
      {R"({"id":18446744073709551616,"n":{},"m":[18446744073709551617]})",
       {"id", "m[0]"},
       R"({"id":null,"n":{},"m":[null]})"}};
  for (const auto& [text, paths, readable] : cases) {
    const auto reading = readAroundLargeIntegers(text);
    ASSERT_TRUE(reading) << text;
    EXPECT_EQ(reading->paths, paths) << text;
    EXPECT_EQ(reading->document, *Json::parse(readable)) << text;
  }
  for (const char* text : {R"({"n":18446744073709551615})", R"({"n":18446744073709551616)"})
    EXPECT_FALSE(readAroundLargeIntegers(text)) << text;
}

// Only the outermost member of that name takes the texts, in their order.
TEST(Json, WritesAListMemberFromTheTextsOfItsItems) {
  const JsonArray items{R"({"a":"é \"x\" 😀","n":-12})"_json, Json(QChar(0xD83D) + QString(" lone")), JsonArray{}};
  const QByteArray texts[] = {items[0].dump(), items[1].dump(), items[2].dump()};
  const JsonObject inner{{"items", "kept"}};
  const JsonObject object{{"first", 1}, {"items", JsonArray()}, {"inner", inner}};
  EXPECT_EQ(dumpWithItems(object, "items", texts),
            Json(JsonObject{{"first", 1}, {"items", items}, {"inner", inner}}).dump());
  const auto [before, after] = dumpAroundItems(object, "items");
  EXPECT_EQ(before + texts[0] + ',' + texts[1] + ',' + texts[2] + after, dumpWithItems(object, "items", texts));
  EXPECT_EQ(dumpWithItems({{"items", "x"}}, "items", {}), R"({"items":[]})");
}

TEST(Json, MergingReplacesInPlaceAndAppendsTheRestWhetherTheOtherIsKeptOrNot) {
  const JsonObject base{{"a", 1}, {"b", 2}, {"c", 3}};
  const JsonObject other{{"b", 20}, {"d", 4}, {"d", 40}};
  JsonObject fromKept = base;
  fromKept.merge(other);
  JsonObject fromTemporary = base;
  fromTemporary.merge(JsonObject(other));
  EXPECT_EQ(Json(fromKept).dump(), R"({"a":1,"b":20,"c":3,"d":40})");
  EXPECT_EQ(Json(fromTemporary).dump(), Json(fromKept).dump());
}

// A key is made once for each place that holds its text, so an array whose text changes must still give the new one.
TEST(Json, AKeyReadsAsItsArrayHoldsItEachTime) {
  char key[16] = "first";
  const auto objectOfKey = [&] {
    JsonObject object{{key, 1}};
    return object.set(key, 2).append(key, 3);
  };
  EXPECT_EQ(Json(objectOfKey()).dump(), R"({"first":2,"first":3})");
  std::strcpy(key, "sécond");
  EXPECT_EQ(Json(objectOfKey()).dump(), R"({"sécond":2,"sécond":3})");
  std::strcpy(key, "sé");
  EXPECT_EQ(Json(objectOfKey()).dump(), R"({"sé":2,"sé":3})");
}

// A written document sent as a string inside another reads as the same string would from a QString.
TEST(Json, WritesAUtf8TextAsItsStringWouldBeWritten) {
  const QByteArray texts[] = {"",
                              R"({"a": "b \"c\"", "d": [1, 2]})",
                              "\n  \t\r\b\f \x01\x1f \x7f end",
                              QByteArray("nul \0 inside", 12),
                              "é ß 中文 😀",
                              "not UTF-8: \xff\xfe, \xc3",
                              Json(JsonObject{{"quote", "\" \\ /"}, {"lone", QString(QChar(0xD83D))}}).dump(2)};
  for (const QByteArray& text : texts) {
    QByteArray written = "[";
    appendJsonString(written, text);
    EXPECT_EQ(written, "[" + Json(QString::fromUtf8(text)).dump()) << text.toStdString();
  }
}

// A tree written straight into a string is the string of its dump, compact or indented.
TEST(Json, WritesATreeAsTheStringOfItsDump) {
  const Json trees[] = {
      Json(),
      Json(""),
      Json(JsonArray{}),
      Json(JsonObject{}),
      Json(JsonObject{
          {"quote", "\" \\ /"},
          {"lines", "one\ntwo\r\tthree \x01 \x7f"},
          {"wide", "é ß 中文 😀"},
          {"lone", QString(QChar(0xD83D))},
          {"numbers", JsonArray{0, -1, 0.5, 1e-7, std::numeric_limits<double>::infinity()}},
          {"nested", JsonObject{{"empty", JsonObject{}}, {"list", JsonArray{true, false, Json()}}}},
          {"at", DateTime::utc(2025, 3, 3, 9, 30)},
      }),
  };
  for (const Json& tree : trees) {
    for (const int indent : {0, 2}) {
      QByteArray expected = "[";
      appendJsonString(expected, tree.dump(indent));
      std::string written = "[";
      appendDumpAsJsonString(written, tree, indent);
      EXPECT_EQ(QByteArray::fromStdString(written), expected) << tree.dump().toStdString();
    }
  }
}

// What is written as it goes is byte for byte the dump of the tree that the same calls build.
TEST(Json, WritesAsItGoesTheBytesOfTheTreeOfTheSameMembers) {
  const std::optional<QString> none;
  const auto describe = [&](auto& out) {
    out.member("whole", 1)
        .member("real", 1.0)
        .member("share", 0.125)
        .member("tiny", 1e-7)
        .member("notFinite", std::numeric_limits<double>::quiet_NaN())
        .member("limits", std::numeric_limits<std::int64_t>::min())
        .member("count", std::size_t(3))
        .member("ten", 10)
        .member("minusOne", -1)
        .member("flag", false)
        .member("text", QString("quote \" slash \\ line \n bell \u0007 del \x7f é 中文 😀") + QChar(0xD83D))
        .member("literal", "é")
        .member("at", DateTime::utc(2025, 3, 3, 9, 30, 0, 5))
        .member("day", Date(2025, 3, 3))
        .member("missing", none)
        .memberIfAny("leftOut", none)
        .memberIfAny("kept", std::optional<int>(0))
        .memberIf(false, "notWritten", 1)
        .memberIf(true, "written", 2)
        .object("empty", [](auto&) {})
        .object("hours", [](auto& hours) { hours.member(std::int64_t(9), 2).member(std::int64_t(23), 1); })
        .member(QString("ключ \""), nullptr);
  };
  JsonMembers tree;
  describe(tree);
  std::string text;
  JsonWriter out(text);
  out.beginObject();
  describe(out);
  out.endObject();
  EXPECT_EQ(text, Json(tree.take()).dump().toStdString());

  const std::vector<std::vector<int>> lists{{}, {1, 2}, {3}};
  text.clear();
  JsonWriter lines(text);
  lines.beginArray();
  for (const auto& list : lists) {
    lines.beginObject();
    lines.array("items", list, [](JsonWriter& item, int value) { item.value(value); }).member("after", true);
    lines.endObject();
  }
  lines.beginArray();
  lines.endArray();
  lines.endArray();
  EXPECT_EQ(text, R"([{"items":[],"after":true},{"items":[1,2],"after":true},{"items":[3],"after":true},[]])");
}

TEST(Json, TellsAbsentNullAndWronglyTypedApart) {
  const Json json = R"({"null":null,"text":"x","huge":1e300})"_json;
  EXPECT_TRUE(json["missing"]["deeper"].isAbsent());
  EXPECT_FALSE(json["null"].isAbsent());
  EXPECT_EQ(json.nullable<int>("null"), std::nullopt);
  EXPECT_EQ(json.get<int>("text", 7), 7);
  EXPECT_THROW(json.nullable<int>("text"), JsonError);
  EXPECT_THROW(json.require<int>("null"), JsonError);
  EXPECT_EQ(json.get<int>("huge"), std::numeric_limits<int>::max());
}

TEST(Json, ALenientListSkipsWhatAStrictOneFailsOn) {
  const Json json = R"([{"id":"a"},{"id":1},{"id":"c","count":2}])"_json;
  EXPECT_EQ(Json(json.as<std::vector<Entry>>()).dump(), R"([{"id":"a"},{"id":"c","count":2}])");
  EXPECT_FALSE(tryRead<std::vector<Entry>>(json));
}

}  // namespace
}  // namespace tavi
