#include "app/metrics/dayfacts/day_facts.h"

#include <set>

namespace tavi {
namespace {

Json secondsUnlessZero(Duration time) { return onlyIf(time != Duration::zero(), inSeconds(time)); }

std::optional<Duration> readSeconds(const Json& json, const char* key) {
  const auto count = json.nullable<int>(key);
  return count ? std::optional(seconds(*count)) : std::nullopt;
}

template <class Element>
std::vector<Element> readList(const Json& json, const char* key) {
  return json.nullable<std::vector<Element>>(key).value_or(std::vector<Element>());
}

}  // namespace

Json DayFactsSession::toJson() const {
  return JsonObject{{"s", start},
                    {"e", end},
                    {"a", kDayFactsAgents.id(agent)},
                    {"r", omitIfNull(repository)},
                    {"b", omitIfNull(branch)},
                    {"ar", secondsUnlessZero(agentTime)},
                    {"aw", secondsUnlessZero(awaitingTime)},
                    {"ac", activeTime ? Json(inSeconds(*activeTime)) : Json::absent()}};
}

DayFactsSession DayFactsSession::fromJson(const Json& json) {
  return {.start = json.require<DateTime>("s"),
          .end = json.require<DateTime>("e"),
          .agent = kDayFactsAgents.fromId(json.get<QString>("a")).value_or(DayFactsAgent::other),
          .repository = json.nullable<QString>("r"),
          .branch = json.nullable<QString>("b"),
          .agentTime = readSeconds(json, "ar").value_or(0s),
          .awaitingTime = readSeconds(json, "aw").value_or(0s),
          .activeTime = readSeconds(json, "ac")};
}

Json DayFactsCommit::toJson() const {
  return JsonObject{{"t", at}, {"r", repository}, {"u", subject}, {"b", omitIfNull(branch)}, {"p", pushed}};
}

DayFactsCommit DayFactsCommit::fromJson(const Json& json) {
  return {.at = json.require<DateTime>("t"),
          .repository = json.require<QString>("r"),
          .branch = json.nullable<QString>("b"),
          .subject = json.require<QString>("u"),
          .pushed = json["p"].isTrue()};
}

Json DayFactsRun::toJson() const {
  return JsonObject{{"t", at}, {"ok", ok}, {"r", omitIfNull(repository)}, {"n", omitIfNull(testCount)}};
}

DayFactsRun DayFactsRun::fromJson(const Json& json) {
  return {.at = json.require<DateTime>("t"),
          .ok = json.require<bool>("ok"),
          .repository = json.nullable<QString>("r"),
          .testCount = json.nullable<int>("n")};
}

Json DayFactsOwnTime::toJson() const { return JsonObject{{"repo", repository}, {"minutes", inMinutes(time)}}; }

DayFactsOwnTime DayFactsOwnTime::fromJson(const Json& json) {
  if (!json["minutes"].isInt()) throw JsonError("own time is not in whole minutes");
  return {json.nullable<QString>("repo"), minutes(json.require<int>("minutes"))};
}

std::optional<QString> DayFacts::dominantBranch(const QString& repository) const {
  std::set<QString> branches;
  for (const DayFactsCommit& commit : commits) {
    if (commit.repository == repository && commit.branch && commit.branch != "HEAD") branches.insert(*commit.branch);
  }
  return branches.size() == 1 ? std::optional(*branches.begin()) : std::nullopt;
}

Json DayFacts::toJson() const {
  return JsonObject{{"day", day.midnight()}, {"sessions", sessions}, {"commits", commits},
                    {"runs", runs},          {"retro", retro},       {"own", own}};
}

DayFacts DayFacts::fromJson(const Json& json) {
  const bool retro = json["retro"].isTrue();
  return {.day = json.require<Date>("day"),
          .sessions = readList<DayFactsSession>(json, "sessions"),
          .commits = readList<DayFactsCommit>(json, "commits"),
          .runs = readList<DayFactsRun>(json, "runs"),
          .retro = retro,
          .own = retro ? json.require<std::vector<DayFactsOwnTime>>("own") : readList<DayFactsOwnTime>(json, "own")};
}

}  // namespace tavi
