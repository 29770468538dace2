#include "app/model/move_response.h"

#include <QRegularExpression>

#include "base/lists.h"

namespace tavi {
namespace {

bool isAccepted(const Json& response) { return response["response"] == kMoveAccepted; }

// Of two responses under one key the greater stands.
std::pair<int, std::optional<DateTime>> precedence(const Json& response) {
  const int rank = !response["outcome"].isNull() ? 2 : isAccepted(response) ? 1 : 0;
  return {rank, response.get<DateTime>("at")};
}

QString currentKey(const QString& key, const Json& response) {
  static const QRegularExpression kWeekForm(R"(^(.+-)\d{4}w\d{1,2}\z)");
  const QRegularExpressionMatch match = kWeekForm.match(key);
  const auto at = response.get<DateTime>("at");
  return match.hasMatch() && at ? match.captured(1) + at->localDate().weekStart().key() : key;
}

template <class Record>
std::vector<Record> newestFirst(const JsonObject& responses) {
  std::vector<Record> records;
  for (const auto& [key, response] : responses) {
    if (auto record = Record::fromStored(response)) records.push_back(std::move(*record));
  }
  sortByDescending(records, &Record::at);
  return records;
}

}  // namespace

std::optional<MoveResponse> MoveResponse::fromStored(const Json& response) {
  const Json& measure = response["preregistered"];
  const auto slug = measure.get<QString>("slug");
  const auto metric = kWorkTargetMetrics.fromId(camelToSnake(measure.get("metric", QString())));
  const auto value = measure.get<double>("value");
  const auto at = response.get<DateTime>("at");
  if (!isAccepted(response) || !slug || !metric || !value || !at) return std::nullopt;
  return MoveResponse{.slug = *slug,
                      .metric = *metric,
                      .value = *value,
                      .afterValue = response.get<double>("afterValue"),
                      .at = *at,
                      .outcome = kMoveOutcomes.fromId(response.get<QString>("outcome"))};
}

std::optional<MoveResolution> MoveResolution::fromStored(const Json& response) {
  const auto at = response.get<DateTime>("at");
  if (!isAccepted(response) || response["outcome"].isNull() || !at) return std::nullopt;
  const MoveOutcome outcome = kMoveOutcomes.fromId(response.get<QString>("outcome")).value_or(MoveOutcome::dropped);
  return MoveResolution{.title = response.get<QString>("title", "Committed move"),
                        .at = *at,
                        .resolvedAt = response.get<DateTime>("resolvedAt"),
                        .sentence = kMoveOutcomes.label(outcome)};
}

JsonObject loadMoveResponses(const Json& stored) {
  JsonObject responses;
  for (const auto& [storedKey, response] : stored.members()) {
    if (!response.isObject()) continue;
    const QString key = currentKey(storedKey, response);
    if (!responses.contains(key) || precedence(response) > precedence(responses[key])) responses.set(key, response);
  }
  return responses;
}

std::vector<MoveResponse> answeredMoves(const JsonObject& responses) { return newestFirst<MoveResponse>(responses); }

std::vector<MoveResolution> moveOutcomes(const JsonObject& responses) { return newestFirst<MoveResolution>(responses); }

}  // namespace tavi
