#include "base/json_stream.h"

#include <cstring>

#include "base/json.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using Token = JsonStreamReader::Token;

// Hands the text over a few bytes at a time, so that every token is cut somewhere.
JsonStreamReader::Source piecesOf(std::string text, std::size_t pieceBytes) {
  return [text = std::move(text), pieceBytes, at = std::size_t(0)](std::span<char> into) mutable {
    const std::size_t count = std::min({pieceBytes, into.size(), text.size() - at});
    std::memcpy(into.data(), text.data() + at, count);
    at += count;
    return Result<std::size_t>(count);
  };
}

// The value as the reader gives it, with the members named "skipped" passed over.
Result<Json> valueOf(JsonStreamReader& reader) {
  const auto token = reader.next();
  TAVI_TRY(token);
  switch (*token) {
    case Token::objectStart: {
      JsonObject object;
      for (auto key = reader.next(); !key || *key != Token::objectEnd; key = reader.next()) {
        TAVI_TRY(key);
        const QString name = QString::fromUtf8(reader.text());
        if (name == u"skipped") {
          TAVI_TRY(reader.skipValue());
          continue;
        }
        const auto member = valueOf(reader);
        TAVI_TRY(member);
        object.set(name, *member);
      }
      return object;
    }
    case Token::arrayStart: {
      JsonArray items;
      for (auto isAtClose = reader.isAtClose(); !isAtClose || !*isAtClose; isAtClose = reader.isAtClose()) {
        TAVI_TRY(isAtClose);
        const auto item = valueOf(reader);
        TAVI_TRY(item);
        items.push_back(*item);
      }
      TAVI_TRY(reader.next());
      return items;
    }
    case Token::text: return Json(QString::fromUtf8(reader.text()));
    case Token::number: return Json(reader.number());
    case Token::boolean: return Json(reader.boolean());
    case Token::null: return Json(nullptr);
    default: return Error{"no value"};
  }
}

Result<Json> readWhole(const std::string& text, std::size_t pieceBytes) {
  JsonStreamReader reader(piecesOf(text, pieceBytes), pieceBytes);
  const auto value = valueOf(reader);
  TAVI_TRY(value);
  const auto end = reader.next();
  TAVI_TRY(end);
  if (*end != Token::end) return Error{"no end"};
  return value;
}

constexpr std::size_t kPieceSizes[] = {1, 2, 3, 5, 64 << 10};

TEST(JsonStreamReader, ReadsInPiecesOfAnySizeWhatAWholeParseReads) {
  const std::string text =
      "\xEF\xBB\xBF \v{\"a\": [1, -0.5, 2e2, 0, 18446744073709551615, 1e999, 1e-999, "
      "123456789012345678901234, true, false, null, {}, []],"
      " \"t\\u00e9xt\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t \\u0041 \xC3\xA9 \xF0\x9F\x98\x80 \\ud83d\\ude00\","
      " \"lone\": [\"\\ud83d\", \"\\ude00\", \"\\ud83d\\u0041\", \"\\ud83d\\n\", \"\\ud83d\\ud83d\\ude00\"],"
      " \"skipped\": {\"deep\": [[[\"\\\"]\\\"\", {\"}\": 1e5}]]], \"x\": \"\xE2\x82\xAC\"},"
      " \"after\": \"kept\"}\n\f";
  const QByteArray expected = R"({"a":[1.0,-0.5,200.0,0.0,18446744073709551616.0,null,0.0,null,true,false,null,{},[]],)"
                              R"("téxt":"\"\\/\b\f\n\r\t A é 😀 😀","lone":["�","�","�A","�\n","�😀"],"after":"kept"})";
  for (const std::size_t pieceBytes : kPieceSizes) {
    SCOPED_TRACE(pieceBytes);
    const auto read = readWhole(text, pieceBytes);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->dump(), expected);
  }
}

TEST(JsonStreamReader, RefusesWhatAWholeParseRefuses) {
  const std::string texts[] = {
      "",           " ",           "{",        "[1,]",     "{\"a\":}",   "{\"a\" 1}",    "{,}",
      "{1: 2}",     "[1 2]",       "01",       "1.",       "-",          "1e",           "+1",
      ".5",         "tru",         "nul",      "[1] 2",    "\"a",        "\"\x01\"",     "\"\\x\"",
      "\"\\u12\"",  "\"\\u12g4\"", "\"\xFF\"", "\"\xC3\"", "\"\xC3\"\n", "\"\xE2\x82\"", "\xC3\xA9",
      "{\"a\":1}}", "[}"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Json::parse(text));
    for (const std::size_t pieceBytes : kPieceSizes) EXPECT_FALSE(readWhole(text, pieceBytes)) << pieceBytes;
  }
  const std::size_t deepest = JsonStreamReader::kMaxDepth;
  EXPECT_TRUE(readWhole(std::string(deepest, '[') + std::string(deepest, ']'), 7));
  EXPECT_FALSE(readWhole(std::string(deepest + 1, '[') + std::string(deepest + 1, ']'), 7));
}

TEST(JsonStreamReader, StopsAtTheSourcesErrorAndKeepsIt) {
  int calls = 0;
  JsonStreamReader reader([&](std::span<char> into) -> Result<std::size_t> {
    if (calls++ > 0) return Error{"The disk went away", 5};
    std::memcpy(into.data(), "[\"abc", 5);
    return 5;
  });
  ASSERT_EQ(*reader.next(), Token::arrayStart);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const auto token = reader.next();
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error(), (Error{"The disk went away", 5}));
  }
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tavi
