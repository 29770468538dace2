#include "app/account/pulse/pulse_module.h"

#include "base/json_fields.h"

namespace tavi {
namespace {

template <class T>
std::optional<std::vector<T>> readEveryElement(const Json& json, QAnyStringView key) {
  const std::size_t count = json.nullable<JsonArray>(key).value_or(JsonArray()).size();
  auto records = readObjects<T>(json[key]);
  return records.size() == count ? std::optional(std::move(records)) : std::nullopt;
}

}  // namespace

std::optional<PulseResponseOption> PulseResponseOption::fromJson(const Json& json) {
  const auto label = json.get<QString>("label");
  const auto value = json.get<int>("value");
  return label && value ? std::optional(PulseResponseOption{*label, *value}) : std::nullopt;
}

std::optional<PulseItem> PulseItem::fromJson(const Json& json) {
  const auto id = json.get<int>("id");
  const auto text = json.get<QString>("text");
  const auto options = readEveryElement<PulseResponseOption>(json, "responseOptions");
  return id && text && options ? std::optional(PulseItem{*id, *text, *options}) : std::nullopt;
}

std::optional<PulseModule> PulseModule::fromJson(const Json& json) {
  const auto key = json.get<QString>("key");
  if (!key || !json["name"].isString()) return std::nullopt;
  checkMemberTypes<JsonArray>(json, {"responseOptions"});
  checkMemberTypes<double>(json, {"version"});
  checkMemberTypes<QString>(json, {"recallWindow"});

  PulseModule module{.key = *key,
                     .prompt = json.nullable<QString>("prompt").value_or(""),
                     .items = readEveryElement<PulseItem>(json, "items").value_or(std::vector<PulseItem>()),
                     .responseOptions = readObjects<PulseResponseOption>(json["responseOptions"]),
                     .attribution = json.nullable<QString>("attribution").value_or("")};
  return module.items.empty() || module.responseOptions.empty() ? std::nullopt : std::optional(std::move(module));
}

}  // namespace tavi
