#pragma once

#include "app/mcp/tools/mcp_tool_context.h"
#include "base/text.h"

// The pieces that the tool tables are written with: argument schemas, the readers of the same arguments, and entries.
namespace tavi::mcp_tool_schema {

// A whole-number argument: what its schema promises and what is read are the same bounds.
struct Count {
  const char* name;
  const char* meaning;
  int fallback;
  int maximum;

  JsonObject::Member property() const {
    return {name, JsonObject{{"type", "integer"},
                             {"minimum", 1},
                             {"maximum", maximum},
                             {"description", fmt("{} Defaults to {}.", meaning, fallback)}}};
  }
  int of(const Json& arguments) const { return clampTo(arguments.get<int>(name, fallback), 1, maximum); }
};

constexpr Count limit(int fallback, int maximum) { return {"limit", "Maximum results.", fallback, maximum}; }

inline JsonObject::Member property(const char* name, const char* type, const char* description) {
  return {name, JsonObject{{"type", type}, {"description", description}}};
}

inline JsonObject::Member choice(const char* name, const QStringList& values, const char* description) {
  return {name, JsonObject{{"type", "string"}, {"enum", values}, {"description", description}}};
}

inline JsonObject::Member rangeProperty(const char* description) {
  const JsonObject ends{property("from", "string", "Start, inclusive."), property("to", "string", "End, inclusive.")};
  return {"range", JsonObject{{"type", "object"}, {"description", description}, {"properties", ends}}};
}

inline JsonObject::Member range() { return rangeProperty("Inclusive date window. ISO-8601 dates or timestamps."); }
inline JsonObject::Member range90() {
  return rangeProperty("Inclusive date window, ISO-8601. Defaults to the last 90 days; at most 365 days are served.");
}
inline JsonObject::Member granularity() {
  return choice("granularity", kMcpGranularities.ids(kMcpGranularities.values()), "Bucket size. Defaults to day.");
}
inline JsonObject::Member cwd() {
  return property("cwd", "string",
                  "Your own working directory, so this Mac can tell you which project digest you are in. "
                  "Resolved and hashed locally; never echoed back and never sent anywhere.");
}

inline Json schema(std::initializer_list<JsonObject::Member> properties, const QStringList& required = {}) {
  return JsonObject{
      {"type", "object"}, {"properties", JsonObject(properties)}, {"required", onlyIf(!required.isEmpty(), required)}};
}

inline McpDateRange rangeOf(const Json& arguments) { return McpDateRange::fromArgument(arguments["range"]); }
inline std::optional<QString> cwdOf(const Json& arguments) { return nonBlank(arguments.get<QString>("cwd")); }
inline McpGranularity granularityOf(const Json& arguments) {
  return kMcpGranularities.fromId(arguments.get<QString>("granularity")).value_or(McpGranularity::day);
}

using Read = std::function<McpToolResult(McpToolContext& context, const Json& arguments)>;

// A tool that has its answer without waiting.
inline McpTool tool(const char* name, const char* description, McpScope scope, Json inputSchema, Read read) {
  return {name, description, scope, std::move(inputSchema),
          [read](McpToolContext& context, const Json& arguments) { return readyTask(read(context, arguments)); }};
}

}  // namespace tavi::mcp_tool_schema
