#include "app/model/care.h"

#include "base/json_fields.h"
#include "base/text.h"

namespace tavi {
namespace {

void checkExternalResources(const Json& json) {
  for (const Json& resource : json["externalResources"].items()) {
    if (resource["name"].isString() && resource["number"].isString()) {
      checkMemberTypes<QString>(resource, {"available", "description"});
    }
  }
}

const Json& listOrNull(const Json& json, const char* key) {
  checkMemberTypes<JsonArray>(json, {key});
  return json[key];
}

QStringList textsOf(const Json& json, const char* key) {
  return listOrNull(json, key).as<QStringList>().value_or(QStringList());
}

}  // namespace

CareAssistanceRequest CareAssistanceRequest::fromJson(const Json& json) {
  checkMemberTypes<QString>(json, {"route", "createdAt", "resolvedAt"});
  checkExternalResources(json);
  return {json.nullable<QString>("id"), json.nullable<QString>("status")};
}

CarePathway CarePathway::fromJson(const Json& json) {
  checkMemberTypes<QString>(json, {"route"});
  checkExternalResources(json);
  return {json["available"].isTrue(), json.nullable<QString>("handlingLabName")};
}

std::optional<QuotedLine> QuotedLine::fromJson(const Json& json) {
  const auto text = nonBlank(json.get<QString>("text"));
  if (!text) return std::nullopt;
  const auto saidAt = timeIfItParses(json, "saidAt");
  return saidAt ? std::optional(QuotedLine{*text, *saidAt}) : std::nullopt;
}

bool CareBridgeOffer::isShowable() const {
  return offerId && (isDisclosureCheck() || !evidenceLines.isEmpty() || !quotedLines.empty());
}

CareBridgeOffer CareBridgeOffer::fromJson(const Json& json) {
  const CareBridgeOffer empty;
  return {.offerId = json.nullable<QString>("offerId"),
          .kind = json.nullable<QString>("kind").value_or(empty.kind),
          .evidenceLines = textsOf(json, "evidenceLines"),
          .supportRoute = json.nullable<QString>("supportRoute").value_or(empty.supportRoute),
          .quotedLines = readObjects<QuotedLine>(listOrNull(json, "quotedLines")),
          .shared = textsOf(json["disclosure"], "shared"),
          .neverShared = textsOf(json["disclosure"], "neverShared")};
}

}  // namespace tavi
