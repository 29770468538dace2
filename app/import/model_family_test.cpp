#include "app/import/model_family.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ModelFamily, TheFirstVendorThatMatchesHolds) {
  const std::pair<Json, std::optional<QString>> cases[] = {{" Claude-3-5-Sonnet ", "anthropic:sonnet"},
                                                           {"vertex/claude", "anthropic:unknown"},
                                                           {"claude_opus", "unknown"},
                                                           {"gpt-5-codex", "openai:gpt"},
                                                           {"o3-mini", "openai:unknown"},
                                                           {"gpt4", "unknown"},
                                                           {"openai/auto", "router:auto"},
                                                           {"my auto", "unknown"},
                                                           {"gemini-2.5-pro", "google:gemini"},
                                                           {"grok-4", "xai:grok"},
                                                           {"ollama/llama3", "local:on_device"},
                                                           {"local", "local:unknown"},
                                                           {42, "unknown"},
                                                           {"  ", std::nullopt},
                                                           {nullptr, std::nullopt}};
  for (const auto& [model, family] : cases) EXPECT_EQ(classifyModelFamily(model), family) << model.toText();
}

}  // namespace
}  // namespace tavi
