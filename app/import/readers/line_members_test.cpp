#include "app/import/readers/line_members.h"

#include "app/import/readers/claude_facts.h"
#include "app/import/readers/codex_facts.h"
#include "app/import/readers/json_scanner.h"
#include "app/import/testing/agent_home.h"
#include "base/lists.h"
#include "base/testing/scratch.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

std::string timeOf(const PackedTime& time) { return time.get() ? time.get()->toIso().toStdString() : "-"; }

std::string textsOf(const TextPool& pool) {
  std::string texts;
  for (const auto& text : pool.all()) texts += (text ? text->toStdString() : "-") + '|';
  return texts;
}

// Everything that a stretch's facts hold, as text.
std::string describe(const ClaudeFacts& facts) {
  std::string out;
  for (const ClaudeLine& line : facts.lines) {
    out += fmt("line {} {} {} {} {} {}{}{} {}\n", line.uuid, line.sessionId, line.detail, int(line.kind), int(line.run),
               line.hasFailedToolResult, line.isUserModifiedEdit, line.isHeadless, timeOf(line.time))
               .toStdString();
  }
  UsageSnapshot scratch;
  for (const ClaudeFacts::Reply& reply : facts.replies) {
    const UsageSnapshot& usage = facts.usageOf(reply, scratch);
    out += fmt("reply {} {} {} {} {} {} {} {} {} {}{}{} {}\n", reply.request, reply.toolCallCount, TextId(reply.model),
               usage.tokens.input, usage.tokens.output, usage.tokens.cacheRead, usage.tokens.cacheCreation,
               usage.cacheCreation5m, usage.cacheCreation1h, usage.isReported, usage.sawCacheCreationTotal,
               usage.sawCacheCreationSplit, usage.advisor ? usage.advisor->messageCount : -1)
               .toStdString();
  }
  for (const TextId tool : facts.toolCalls) out += fmt("tool {}\n", tool).toStdString();
  for (const Fingerprint text : facts.promptTexts) out += fmt("prompt {}\n", text).toStdString();
  for (const auto& dispatch : facts.dispatches)
    out += fmt("dispatch {} {}\n", dispatch.toolCall, dispatch.text).toStdString();
  for (const TextPool* pool : {&facts.sessionIds, &facts.workingDirectories, &facts.models, &facts.toolNames}) {
    out += textsOf(*pool) + '\n';
  }
  return out + fmt("head {} {}", facts.unmarkedHeadLines, facts.markedSessionId.value_or(QString("-"))).toStdString();
}

std::string describe(const CodexFacts& facts) {
  std::string out;
  for (const CodexFacts::Line& line : facts.lines) {
    out += fmt("line {} {} {}\n", int(line.kind), line.detail, timeOf(line.time)).toStdString();
  }
  for (const auto& context : facts.turnContexts)
    out += fmt("context {} {}\n", context.cwd, context.model).toStdString();
  for (const auto& usage : facts.usages) {
    const CodexTokenTotals totals = usage.totals.value_or(CodexTokenTotals{-1, -1, -1});
    out += fmt("usage {} {} {} {} {}\n", totals.input, totals.output, totals.cachedInput, usage.lastInput,
               usage.contextWindow)
               .toStdString();
  }
  for (const Duration length : facts.turnLengths) out += fmt("turn {}\n", length.count()).toStdString();
  out += textsOf(facts.texts) + '\n' + textsOf(facts.toolNames) + '\n';
  if (facts.meta)
    out += fmt("meta {} {}\n", facts.meta->id.value_or(QString("-")), facts.meta->cwd.value_or(QString("-")))
               .toStdString();
  return out + fmt("counts {} {} {}", facts.unknownLines, facts.metaLines, facts.unparsedLines).toStdString();
}

struct Line {
  const char* json;     // Written over several lines of the source, which are one line of the file.
  bool isReadOnDemand;  // Else it is left to the whole parse.

  std::string text() const { return QString(json).replace('\n', ' ').toStdString(); }
};

// Reads the lines as a scan does, which takes their members on demand, and as the whole parse of each would.
template <class Facts>
std::pair<std::string, std::string> readBothWays(const std::vector<Line>& lines) {
  const ScratchHome home;
  QByteArray bytes;
  for (const Line& line : lines) bytes += QByteArray::fromStdString(line.text()) + '\n';
  const QString path = writeClaudeFile("p/s.jsonl", bytes);
  const ReadContext context({.threads = 1});
  JsonScanner scanner(context);
  Facts onDemand;
  Facts whole;
  scanner.forEachLine({path}, [&](ScannedLine& line) {
    onDemand.add(line);
    whole.add(line.whole());
  });
  onDemand.seal();
  whole.seal();
  return {describe(onDemand), describe(whole)};
}

constexpr char kNeedsAvx2[] = "The on-demand parser is built for a CPU with AVX2";

template <class Members>
void expectReadOnDemand(const std::vector<Line>& lines) {
  const auto readers = OnDemandReader::eachForThisCpu();
  if (readers.empty()) GTEST_SKIP() << kNeedsAvx2;
  for (const auto& reader : readers) {
    for (const Line& line : lines) {
      const simdjson::padded_string padded(line.text());
      Members members;
      EXPECT_EQ(reader->read(padded, members), line.isReadOnDemand) << line.json;
    }
  }
}

// Whatever the order of its members, the escapes in its texts or the types of its values, a transcript's line gives
// what the whole parse gives; a line that the on-demand parser cannot take is parsed whole.
TEST(OnDemandReader, ReadsATranscriptsLinesAsTheWholeParseDoes) {
  const std::vector<Line> lines = {
      {R"({"message": {"content": "Fix it", "id": "m"}, "type": "user", "uuid": "u1", "sessionId": "s",
          "timestamp": "2025-03-01T10:00:00Z", "cwd": "/w", "entrypoint": "sdk-cli"})",
       true},
      {R"({"type": "user", "type": "assistant", "uuid": "u2", "uuid": "x", "message": {"content": "First"},
          "message": {"content": "Second"}})",
       true},
      {R"({"type": "user", "uuid": "u3", "message": {"content": "Say \"hi\"\n\u00e9 <system-reminder>x</system-reminder>"}})",
       true},
      {R"({"type": "assistant", "uuid": "a1", "requestId": "r", "message": {"id": "m1", "model": "claude-sonnet-4-5",
          "stop_reason": "end_turn", "usage": {"input_tokens": 12.6, "output_tokens": 18446744073709551615,
          "cache_read_input_tokens": -3, "cache_creation": {"ephemeral_5m_input_tokens": 5,
          "ephemeral_1h_input_tokens": 2.0}, "iterations": [{"type": "advisor_message", "model": "claude-opus-4-1",
          "input_tokens": 4}, {"type": "other"}]}, "content": [{"type": "text", "text": "ok"}, {"input":
          {"prompt": "Go \"on\""}, "type": "tool_use", "id": "t1", "name": "mcp__ccd_session__spawn_task"},
          {"type": "tool_use", "name": "Bash", "input": {"prompt": "no"}}]}})",
       true},
      {R"({"type": "assistant", "uuid": "a3", "requestId": "r3", "message": {"id": "m3", "usage": {"input_tokens":
          999999999999999999, "output_tokens": 9999999999999999999, "cache_read_input_tokens": -999999999999999999,
          "cache_creation_input_tokens": -9223372036854775808}}})",
       true},
      {R"({"type": "user", "uuid": 7, "sessionId": null, "timestamp": 123, "cwd": ["x"], "isMeta": "true",
          "message": {"content": [{"type": "text", "text": "a"}, "loose", {"type": "text", "text": "b"}]}})",
       true},
      {R"({"type": "user", "uuid": "u5", "toolUseResult": {"content": {"deep": [1, {"userModified": false}]},
          "userModified": true}, "message": {"content": [{"type": "tool_result", "is_error": true, "content": "x"}]}})",
       true},
      {R"({"type": "user", "uuid": "u6", "toolUseResult": "Error: \"no\"", "message": {"content": "x"}})", true},
      {R"({"type": "system", "subtype": "compact_boundary", "compactMetadata": {"trigger": "manual"}, "uuid": "s1"})",
       true},
      {R"({"type": "user", "origin": {"kind": "peer"}, "uuid": "u7", "message": {"content": [{"text": "Peer",
          "type": "text"}]}})",
       true},
      {R"({"type": "user", "isSidechain": true, "sessionId": "parent", "uuid": "u8", "message": {"content": "Sub"}})",
       true},
      {R"({"type": "summary", "uuid": "x1", "message": 5})", true},
      {R"({"type": "user", "uuid": "u9", "message": {"content": "bad \ud800 one"}})", false},
      {R"({"type": "assistant", "uuid": "a2", "message": {"usage": {"input_tokens": 1e999}}})", false},
      {R"({"type": "user", "uuid": "u10", "message": {"content": "x"}} {"y": 1})", false},
      {R"({"type": "user", "uuid": "u11"}})", false},
      {R"({"t\u0079pe": "user", "uuid": "u12", "message": {"content": "An escaped key"}})", false},
      {R"([{"type": "user"}])", false},
      {R"({"type": "user", "uuid": "u13", "message": {"content": "cut)", false},
      // Values that are not taken are still read through, as the whole parse reads them, and a line with one that is
      // not JSON is not read.
      {R"({"type": "user", "uuid": "g1", "extra": {"a": [1, -2.5e3, true, false, null, {}, [], "q\"\\\/\b\f\n\r\t\u00e9"],
          "b": {"c": []}}, "message": {"content": "x", "content": [1, {"d": "e"}]}})",
       true},
      {R"({"type": "user", "uuid": "g2", "note": "\udc00 lone", "message": {"content": "x"}})", false},
      {R"({"type": "user", "uuid": "b1", "flag": tru, "message": {"content": "x"}})", false},
      {R"({"type": "user", "uuid": "b2", "toolUseResult": {"content": {"a": 1 "b": 2}}, "message": {"content": "x"}})",
       false},
      {R"({"type": "user", "uuid": "b3", "message": {"content": [{"type": "text", "text": "x", "extra": {"a" 1}}]}})",
       false},
      {R"({"type": "user", "uuid": "b4", "message": {"content": "x", "meta": [1 2]}})", false},
      {R"({"type": "assistant", "uuid": "b5", "message": {"content": [{"type": "text", "text": "bad \x"}]}})", false},
      {R"({"type": "user", "uuid": "b6", "note": "bad \u12", "message": {"content": "x"}})", false},
      {R"({"type": "assistant", "uuid": "b7", "message": {"usage": {"server_tool_use": {"web": 01}}}})", false},
      {R"({"type": "user", "uuid": "b8", "message": {"content": "x"}, "message": {"content": nul}})", false},
      {R"({"type": "user", "uuid": "b9", "size": -, "origin": {"kind": "peer", "at": [1,]}})", false},
      {R"({"type": "user", "uuid": "b10", "message": {"content": "x", "content": [1, "d": "e"}, "more": 1}})", false},
      {R"({"type": "user", "uuid": "b11", "extra": [1}, "message": {"content": "x"}})", false},
      {R"({"type": "user", "uuid": "b12", "extra": {"a": 1,}, "message": {"content": "x"}})", false},
      {"{\"type\": \"user\", \"uuid\": \"b13\", \"note\": \"a\tb\", \"message\": {\"content\": \"x\"}}", false},
      // A key or text ends where the token after it begins, however the line is spaced, and one of 32 bytes or more
      // holds its escapes to its end.
      {R"({"type" : "user" , "uuid" : "k1" , "cwd" : "/spaced\tdir" , "message" : {"content" : "Spaced"}})", true},
      {R"({"type": "user", "uuid": "k2", "cwd": "\n234567890123456789012345678901", "message": {"content": "x"}})",
       true},
      {R"({"type": "user", "uuid": "k3", "cwd": "\n2345678901234567890123456789012", "message": {"content": "x"}})",
       true},
      {R"({"type": "user", "uuid": "k4", "\"quoted key of thirty-two bytes": 1, "note": "caf\u00e9",
          "message": {"content": "x"}})",
       false},
      // A key with an escape is none of the names that are read, but where the line holds an escape of a number.
      {R"({"type": "user", "uuid": "k5", "\"quoted key of thirty-two bytes": 1, "message": {"content": "x"}})", true},
      {R"({"type": "user", "uu\"id": "no", "uuid\n": "no", "t\/ype": "no", "uuid": "k6", "message": {"content": "x"}})",
       true},
      // A run of backslashes escapes every other one, however long it runs.
      {R"({"type": "user", "uuid": "g3", "message": {"content": "x"}, "note":
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\x"})",
       true},
      {R"({"type": "user", "uuid": "b14", "message": {"content": "x"}, "note":
          "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\x"})",
       false},
      // A backslash that ends one block of 64 bytes escapes the first byte of the next, which holds none.
      {R"({"type": "user", "uuid": "g15", "note": "ends the first block: \n and the next holds none",
          "message": {"content": "x"}})",
       true},
      {R"({"type": "user", "uuid": "b15", "note": "ends the first block: \x and the next holds none",
          "message": {"content": "x"}})",
       false},
  };
  expectReadOnDemand<ClaudeLineMembers>(lines);
  const auto [onDemand, whole] = readBothWays<ClaudeFacts>(lines);
  EXPECT_EQ(onDemand, whole);
}

// Of the bytes after a backslash, only those of `"\\/bfnrt` and of a number stand as they are, wherever a run of
// backslashes ends; the others, however like one of those they look, leave the line to the whole parse, where it is not
// JSON.
TEST(OnDemandReader, TakesOnlyTheEscapesThatStandForAByte) {
  std::vector<std::string> texts;
  for (const std::string_view escaped :
       {"\\\"", "\\\\", "\\/", "\\b", "\\f", "\\n", "\\r",    "\\t",        "\\u00e9", "\\\\U", "\\B",
        "\\R",  "\\N",  "\\T", "\\F", "\\|", "\\?", "\\\x0e", "\\\xC3\xA9", "\\ ",     "\\U",   "\\\\\\U"}) {
    texts.push_back(std::string(R"({"type": "user", "uuid": "e", "note": "a)") + std::string(escaped) +
                    R"(b", "message": {"content": "x"}})");
  }
  std::vector<Line> lines;
  for (std::size_t index = 0; index < texts.size(); ++index) lines.push_back({texts[index].c_str(), index < 10});
  expectReadOnDemand<ClaudeLineMembers>(lines);
  const auto [onDemand, whole] = readBothWays<ClaudeFacts>(lines);
  EXPECT_EQ(onDemand, whole);
}

// A line that the scan hands over is followed by a space or a line break; one that is followed by more is left to the
// whole parse.
TEST(OnDemandReader, LeavesALineFollowedByMoreToTheWholeParse) {
  const std::string_view line = R"({"type": "user", "uuid": "u1", "message": {"content": "x"}})";
  const auto readers = OnDemandReader::eachForThisCpu();
  if (readers.empty()) GTEST_SKIP() << kNeedsAvx2;
  for (const auto& reader : readers) {
    for (const auto& [after, isReadOnDemand] :
         {std::pair{' ', true}, {'\n', true}, {'\r', true}, {'"', false}, {'}', false}, {'1', false}, {'x', false}}) {
      const simdjson::padded_string padded(std::string(line) + after);
      ClaudeLineMembers members;
      EXPECT_EQ(reader->read(std::string_view(padded.data(), line.size()), members), isReadOnDemand) << after;
    }
  }
}

// An escape is told plain or not, and a line's end found, wherever it falls among the bytes that are looked at
// together, at each width.
TEST(OnDemandReader, FindsEscapesAndLineBreaksWhereverTheyFall) {
  const auto readers = OnDemandReader::eachForThisCpu();
  if (readers.empty()) GTEST_SKIP() << kNeedsAvx2;
  for (const auto& reader : readers) {
    for (std::size_t pad = 0; pad < 140; ++pad) {
      for (const auto& [escape, isPlain] :
           {std::pair{"\\n", true}, {"\\\\", true}, {"\\q", false}, {"\\\\\\q", false}}) {
        const std::string json = R"({"type": "user", "note": ")" + std::string(pad, 'x') + escape + R"("})";
        const simdjson::padded_string padded(json);
        ClaudeLineMembers members;
        EXPECT_EQ(reader->read(padded, members), isPlain) << json;
      }
    }
    // A tab or a nul, a byte below the breaks as they are, ends no line.
    std::string bytes(300, 'a');
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      for (const char control : {'\n', '\r', '\t', '\0'}) {
        std::string line = bytes;
        line[at] = control;
        if (at + 70 < line.size()) line[at + 70] = '\n';
        const simdjson::padded_string padded(line);
        for (const std::size_t from : {std::size_t(0), at, at + 1, at == 0 ? 0 : at - 1}) {
          const std::size_t expected = line.find_first_of("\r\n", from);
          EXPECT_EQ(reader->lineBreakFrom(padded, from), expected) << at << " from " << from;
        }
      }
    }
  }
}

// The look for a line's end notes how the backslashes before the break are followed, for the read of the line that
// comes next; the read gives the same as one that never saw that look, wherever the escape falls and whatever lies
// about the line: each kind of escape at each offset across the blocks looked at together, a key with an escape (read
// one way where the line's escapes are all found plain at once, else left to the whole parse), bytes trimmed off
// before and after the line, a tab or a form feed beside it (which is no break), an escape after it before the break
// or past the break, a break before the line or within it, a search that starts within the line, and a read with no
// search since the bytes changed.
TEST(OnDemandReader, ReadsALineAsItWouldWithoutTheLookForItsEnd) {
  const auto readers = OnDemandReader::eachForThisCpu();
  if (readers.empty()) GTEST_SKIP() << kNeedsAvx2;
  const auto unlooked = OnDemandReader::eachForThisCpu();
  const auto outcome = [](OnDemandReader& reader, std::string_view line) {
    ClaudeLineMembers members;
    if (!reader.read(line, members)) return std::string("whole");
    return std::string(members.uuid.text().value_or("-")) + "|" + std::string(members.content.text().value_or("-"));
  };
  struct Around {
    std::string_view before, after, next;  // Before the line, then after it up to the break, and past the break.
    char lineBreak = '\n';
    bool splitsLine = false;  // A carriage return between the line's members, where the search stops.
  };
  const Around arounds[] = {
      {},
      {.next = "{\"a\": \"\\q\"}"},
      {.next = "\n", .lineBreak = '\r'},
      {.before = "\xEF\xBB\xBF ", .after = " \t "},
      {.after = " \\q "},
      {.after = " \\n"},
      {.before = "\\q "},
      {.before = "{}\r"},
      {.before = "\t", .after = "\f"},
      {.splitsLine = true},
  };
  for (std::size_t width = 0; width < readers.size(); ++width) {
    OnDemandReader& reader = *readers[width];
    for (const Around& around : arounds) {
      for (const bool hasEscapedKey : {false, true}) {
        const std::string head = std::string(R"({"type": "user",)") + (around.splitsLine ? "\r" : " ") +
                                 R"("uuid": "u1", )" + (hasEscapedKey ? R"("k\/ey": 1, )" : "") +
                                 R"("message": {"content": ")";
        for (std::size_t pad = 0; pad < 140; ++pad) {
          for (const std::string_view escape : {"\\n", "\\\\", "\\/", "\\t", "\\b", "\\r", "\\u0041", "\\ud800", "\\x",
                                                "\\\\\\\\\\\\", "\\\\\\\\\\", "\\\\\\b", "\\"}) {
            // The last is a backslash that ends the line.
            const std::string line =
                head + std::string(pad, 'x') + std::string(escape) + (escape == "\\" ? "" : "\"}}");
            const std::string bytes = std::string(around.before) + line + std::string(around.after) + around.lineBreak +
                                      std::string(around.next);
            simdjson::padded_string padded(bytes);
            const std::string_view within = std::string_view(padded).substr(around.before.size(), line.size());
            const std::string expected = outcome(*unlooked[width], within);
            ASSERT_EQ(reader.lineBreakFrom(padded, 0), bytes.find_first_of("\r\n")) << bytes;
            EXPECT_EQ(outcome(reader, within), expected) << width << ' ' << bytes;
            if (&around != arounds || escape == "\\") continue;
            // Once the line has been read, what the search noted holds no more; nor does a search that starts past
            // the escape tell anything of the line.
            padded.data()[head.size() + pad + 1] = 'b';
            const std::string changed = outcome(*unlooked[width], within);
            EXPECT_EQ(outcome(reader, within), changed) << width << " changed " << bytes;
            const std::size_t past = head.size() + pad + escape.size();
            ASSERT_EQ(reader.lineBreakFrom(padded, past), line.size()) << bytes;
            EXPECT_EQ(outcome(reader, within), changed) << width << " from " << past << ' ' << bytes;
          }
        }
      }
    }
  }
}

// A carriage return ends a line as a line feed does, wherever it falls among the bytes that are looked at together,
// and in the bytes that one block of a file carries over to the next.
TEST(JsonScanner, EndsALineAtEachCarriageReturn) {
  const ScratchHome home;
  std::string bytes;
  std::vector<std::string> expected;
  for (int index = 0; bytes.size() < std::size_t(3 * kScannedBlockBytes); ++index) {
    const std::string uuid = "u" + std::to_string(index);
    std::string line =
        R"({"uuid": ")" + uuid + R"(", "pad": ")" + std::string(std::size_t(index * 7 % 300), 'p') + "\"}";
    if (index % 5 == 3) {
      // Cut in two halves that are no JSON.
      line.insert(line.find(", \"pad\""), "\r");
      expected.insert(expected.end(), {"-", "-"});
    } else {
      expected.push_back(uuid);
    }
    bytes += line;
    constexpr std::string_view kBreaks[] = {"\n", "\r", "\r\n", "\n\r", " \r \n"};
    bytes += kBreaks[std::size_t(index) % std::size(kBreaks)];
  }
  const QString path = writeClaudeFile("p/s.jsonl", QByteArray::fromStdString(bytes));
  const ReadContext context({.threads = 1});
  std::vector<std::string> found;
  JsonScanner(context).forEachLine(
      {path}, [&](ScannedLine& line) { found.emplace_back(line.whole()["uuid"].text().value_or("-")); });
  EXPECT_EQ(found, expected);
}

// A file's last line, with no break after it, is read only once the file has ended, after the bytes carried over have
// moved: what the look for a line's end noted of the bytes where the line now lies says nothing of it. Here the bytes
// looked at last are blank up to a carriage return, and the line after it, which holds an escape that stands for
// nothing, moves to where they lay.
TEST(JsonScanner, ReadsAFilesLastLineAsItStandsOnceItsBytesHaveMoved) {
  const ScratchHome home;
  const std::string last = R"({"uuid": "u1", "k": "\q"})";
  std::string first = R"({"uuid": "u0", "pad": ")";
  first += std::string(last.size() - first.size() - 2, 'p') + "\"}";
  const std::string bytes = first + '\n' + std::string(last.size(), ' ') + '\r' + last;
  const QString path = writeClaudeFile("p/s.jsonl", QByteArray::fromStdString(bytes));
  const ReadContext context({.threads = 1});
  std::vector<std::string> found;
  JsonScanner(context).forEachLine({path}, [&](ScannedLine& line) {
    ClaudeLineMembers members;
    found.emplace_back(line.read(members) ? members.uuid.text().value_or("-")
                                          : line.whole()["uuid"].text().value_or("-"));
  });
  EXPECT_EQ(found, (std::vector<std::string>{"u0", "-"}));
}

// Files of one slice and of many, on several threads: each is given once, when all its slices are read, whichever
// thread reads the last, and may be taken away then.
TEST(JsonScanner, GivesEachFileOnceWhenAllOfItIsRead) {
  const ScratchHome home;
  HistoryFiles files;
  std::vector<std::size_t> linesOf;
  for (int file = 0; file < 24; ++file) {
    std::string bytes;
    const int lines = 1 + file * 7;
    for (int line = 0; line < lines; ++line) {
      bytes +=
          R"({"type": "user", "uuid": "u)" + std::to_string(line) + R"(", "pad": ")" + std::string(40, 'p') + "\"}\n";
    }
    const QString path = writeClaudeFile(QString("p/s%1.jsonl").arg(file), QByteArray::fromStdString(bytes));
    files.push_back({path, std::int64_t(bytes.size())});
    linesOf.push_back(std::size_t(lines));
  }
  const ReadContext context({.threads = 4, .sliceBytes = 512});
  std::vector<std::atomic<int>> given(files.size());
  std::vector<std::size_t> linesGiven(files.size());
  scanFiles<ClaudeFacts>(files, context, nullptr, [&](std::size_t file, ScannedFile<ClaudeFacts>& scanned) {
    ++given[file];
    EXPECT_TRUE(scanned.isWhole);
    const std::vector<ClaudeFacts> slices = std::move(scanned.slices);
    linesGiven[file] = std::size_t(sumOf(slices, [](const ClaudeFacts& facts) { return facts.lines.size(); }));
  });
  EXPECT_TRUE(std::ranges::all_of(given, [](const std::atomic<int>& times) { return times == 1; }));
  EXPECT_EQ(linesGiven, linesOf);
}

TEST(OnDemandReader, ReadsACodexFilesLinesAsTheWholeParseDoes) {
  const std::vector<Line> lines = {
      {R"({"timestamp": "2025-03-01T10:00:00Z", "type": "session_meta", "payload": {"id": "t1", "cwd": "/w"}})", false},
      {R"({"payload": {"type": "user_message", "message": "hi"}, "type": "event_msg"})", false},
      {R"({"timestamp": "2025-03-01T10:00:01Z", "type": "event_msg", "payload": {"type": "token_count", "info":
          {"total_token_usage": {"input_tokens": 10, "output_tokens": 2.5, "cached_input_tokens": 3},
          "last_token_usage": {"input_tokens": 4}, "model_context_window": 1000}}})",
       true},
      {R"({"type": "event_msg", "payload": {"type": "task_started", "model_context_window": 9}})", true},
      {R"({"type": "event_msg", "payload": {"duration_ms": 1500, "type": "task_complete"}})", true},
      {R"({"type": "event_msg", "payload": {"type": "user_message", "kind": "plain", "message": "go"}})", true},
      {R"({"type": "response_item", "payload": {"type": "function_call", "name": "shell", "arguments": "{}"}})", true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": "Exit code: 2\nno"}})", true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output":
          "Exit code: 0 and a long text that runs on past the bytes read of it without an escape, to its end."}})",
       true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": "Exit code: 17 ok"}})", true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": "Exit code: 00\tno"}})",
       true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": "Exit code: 0\n1"}})", true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": "Exit code: \u0031"}})",
       true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": "\"Exit code: 1"}})", true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": {"success": false}}})", true},
      {R"({"type": "response_item", "payload": {"output": {"content": "Exit code: 1"},
          "type": "custom_tool_call_output"}})",
       true},
      {R"({"type": "response_item", "payload": {"output": "Exit code: 3", "type": "tool_search_output"}})", true},
      {R"({"type": "turn_context", "payload": {"cwd": "/w", "model": "gpt-5"}})", true},
      {R"({"type": "response_item", "payload": {"type": "message", "role": "assistant", "content": []}})", true},
      {R"({"type": "world_state", "payload": {}})", true},
      {R"({"type": "event_msg", "payload": {"type": "novel"}})", true},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": "\ud800"}})", false},
      {R"({"type": "event_msg", "payload": {"type": "task_started", "model_context_window": 1e999}})", false},
      {R"("just text")", false},
      {R"({"type": "event_msg", "payload": {"type": "user_message", "message": "go", "images": [tru]}})", false},
      {R"({"type": "response_item", "payload": {"type": "function_call", "name": "shell", "arguments": "{\x}"}})",
       false},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output":
          "Exit code: 0 and a long text that runs on past the bytes read of it, to a bad escape: \u12"}})",
       false},
      {R"({"type": "event_msg", "payload": {"type": "token_count", "info": {"total_token_usage": {"input_tokens": 1,
          "reasoning_output_tokens": 1.}}}})",
       false},
      {R"({"type": "event_msg", "payload": {"type": "token_count", "rate_limits": {"primary": {"used" 1}}}})", false},
      {R"({"type": "turn_context", "payload": {"cwd": "/w", "model": "gpt-5", "sandbox": {"a": 1 "b": 2}}})", false},
      {R"({"type": "event_msg", "extra": [1 2], "payload": {"type": "novel"}})", false},
      {R"({"type": "response_item", "payload": {"type": "function_call_output", "output": {"content": "Exit code: 1",
          "extra": fals}}})",
       false},
  };
  expectReadOnDemand<CodexLineMembers>(lines);
  const auto [onDemand, whole] = readBothWays<CodexFacts>(lines);
  EXPECT_EQ(onDemand, whole);
}

}  // namespace
}  // namespace tavi
