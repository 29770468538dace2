#include "app/model/sustain_axis.h"

#include "base/json_fields.h"

namespace tavi {

Json SustainAxisPayload::toJson() const {
  return JsonObject{
      {"axisId", kSustainAxes.id(axis)}, {"value", value}, {"baseline", baseline}, {"notCollected", notCollected}};
}

std::optional<SustainAxisPayload> SustainAxisPayload::fromJson(const Json& json) {
  const auto axis = kSustainAxes.fromId(json.nullable<QString>("axisId"));
  if (!axis) return std::nullopt;
  checkMemberTypes<JsonArray>(json, {"notCollected"});
  checkMemberTypes<QString>(json, {"source"});
  checkMemberTypes<double>(json, {"tuningVersion"});
  return SustainAxisPayload{*axis, json.nullable<double>("value"), json.nullable<double>("baseline"),
                            json.get<QStringList>("notCollected", {})};
}

}  // namespace tavi
