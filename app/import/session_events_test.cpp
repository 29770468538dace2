#include "app/import/session_events.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

// The events' texts are kept together in one buffer: each must come back whole, wherever it lies and whether the
// events were compacted or added to after that.
TEST(SessionEvents, ExpandEveryTextAsItWasGivenBeforeAndAfterCompacting) {
  const QString read = QStringLiteral("Réad");
  struct Case {
    const char* name;
    SessionEvents::Origin origin;
    ImportEvent common;
  };
  const std::vector<Case> cases{
      {"all of the origin",
       {HistoryStore::codex, "s-1", QStringLiteral("/home/dév/🌱"), "0.9"},
       {"codex", {}, {}, {}, "s-1", QStringLiteral("/home/dév/🌱"), "0.9"}},
      {"none of it", {HistoryStore::vsCode}, {"vscode"}},
      {"an empty text", {HistoryStore::claudeCode, "", std::nullopt, ""}, {"claude_code", {}, {}, {}, "", {}, ""}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SessionEvents events(test.origin);
    events.addPrompts({"2025-03-03T10:00Z"_at});
    events.addToolCall("2025-03-03T10:01Z"_at, read);
    events.addToolCall("2025-03-03T10:02Z"_at, QStringLiteral("Bash"), EventProvenance::derived);
    events.addToolCall("2025-03-03T10:03Z"_at, QString(read.data(), read.size()));  // The same name, apart.
    events.addWritten("tool_failure", "2025-03-03T10:04Z"_at,
                      [](JsonWriter& out) { out.member("toolFailureCount", 2).member("note", QStringLiteral("é🌱")); });
    events.add("after_hours_ai_session", "2025-03-03T10:05Z"_at, {{"afterHoursPrompts", 1}});

    const auto event = [&](const char* kind, const char* at, const char* provenance, JsonObject metrics) {
      ImportEvent expected = test.common;
      expected.eventKind = kind;
      expected.occurredAt = at;
      expected.provenance = provenance;
      expected.metrics = std::move(metrics);
      return expected;
    };
    std::vector<ImportEvent> expected{
        event("ai_prompt_submitted", "2025-03-03T10:00:00.000Z", "historical_direct", {}),
        event("ai_tool_call_started", "2025-03-03T10:01:00.000Z", "historical_direct", {{"toolName", read}}),
        event("ai_tool_call_started", "2025-03-03T10:02:00.000Z", "historical_derived", {{"toolName", "Bash"}}),
        event("ai_tool_call_started", "2025-03-03T10:03:00.000Z", "historical_direct", {{"toolName", read}}),
        event("tool_failure", "2025-03-03T10:04:00.000Z", "historical_derived",
              {{"toolFailureCount", 2}, {"note", QStringLiteral("é🌱")}}),
        event("after_hours_ai_session", "2025-03-03T10:05:00.000Z", "historical_derived", {{"afterHoursPrompts", 1}}),
    };
    EXPECT_EQ(ImportEvents{{events}}.expanded(), expected);

    events.compact();
    EXPECT_EQ(ImportEvents{{events}}.expanded(), expected);
    events.addToolCall("2025-03-03T10:06Z"_at, read);
    expected.push_back(
        event("ai_tool_call_started", "2025-03-03T10:06:00.000Z", "historical_direct", {{"toolName", read}}));
    EXPECT_EQ(ImportEvents{{events}}.expanded(), expected);
    EXPECT_EQ(events.size(), expected.size());
  }
}

}  // namespace
}  // namespace tavi
