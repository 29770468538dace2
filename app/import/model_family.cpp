#include "app/import/model_family.h"

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

struct Family {
  const char* name;
  QRegularExpression pattern;
};

struct Vendor {
  const char* name;
  QRegularExpression pattern;
  std::vector<Family> families;
};

QRegularExpression anyWord(const char* alternatives) { return QRegularExpression(fmt(R"(\b({})\b)", alternatives)); }

Family named(const char* word) { return {word, anyWord(word)}; }

// The first that matches holds.
const std::vector<Vendor>& vendors() {
  static const std::vector<Vendor> table{
      {"anthropic",
       anyWord("anthropic|claude|opus|sonnet|haiku|fable"),
       {named("opus"), named("sonnet"), named("haiku"), named("fable")}},
      {"openai", anyWord("openai|gpt|o[1-9]"), {named("gpt")}},
      {"google", anyWord("google|gemini|vertex"), {named("gemini")}},
      {"xai", anyWord("xai|grok"), {named("grok")}},
      {"local",
       anyWord("ollama|llamacpp|on[-_]?device|local"),
       {{"on_device", anyWord("ollama|llamacpp|on[-_]?device")}}},
  };
  return table;
}

}  // namespace

std::optional<QString> classifyModelFamily(const Json& model) {
  if (model.isNull()) return std::nullopt;
  if (!model.isString()) return "unknown";
  const QString name = trim(model.toText()).toLower();
  if (name.isEmpty()) return std::nullopt;

  static const QRegularExpression autoRouter(R"(^(?:[a-z0-9][a-z0-9._-]*/)?(?:auto|default)\z)");
  if (name.contains(autoRouter)) return kAutoRouterFamily;

  const auto matches = [&](const auto& row) { return name.contains(row.pattern); };
  const Vendor* vendor = firstWhere(vendors(), matches);
  if (!vendor) return "unknown";
  const Family* family = firstWhere(vendor->families, matches);
  return fmt("{}:{}", vendor->name, family ? family->name : "unknown");
}

std::optional<QString> usableModelName(const std::optional<QString>& model) {
  const auto name = nonBlank(model);
  return name && name->toLower() != u"<synthetic>" ? name : std::nullopt;
}

}  // namespace tavi
