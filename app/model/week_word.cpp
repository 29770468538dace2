#include "app/model/week_word.h"

namespace tavi {
namespace {

std::optional<int> readCount(const Json& value) { return value.as<double>() >= 0.0 ? value.as<int>() : std::nullopt; }

}  // namespace

Json WeekWordRecord::toJson() const {
  return JsonObject{{"weekStart", weekStart.midnight()},
                    {"answer", kWeekWordAnswers.id(answer)},
                    {"figure", omitIfNull(kWeekWordFigures.id(figure))},
                    {"proposedFigure", omitIfNull(kWeekWordFigures.id(proposedFigure))},
                    {"at", at},
                    {"daysAbove", omitIfNull(daysAbove)},
                    {"daysRead", omitIfNull(daysRead)},
                    {"drawnFrom", onlyIf(!drawnFrom.empty(), drawnFrom)}};
}

std::optional<WeekWordRecord> WeekWordRecord::fromJson(const Json& json) {
  const auto weekStart = json.get<DateTime>("weekStart");
  const auto at = json.get<DateTime>("at");
  const auto answer = kWeekWordAnswers.fromId(json.get<QString>("answer"));
  const auto figure = kWeekWordFigures.fromId(json.get<QString>("figure"));
  if (!weekStart || !at || !answer || figure.has_value() == (answer == WeekWordAnswer::letGo)) return std::nullopt;

  std::vector<int> drawnFrom;
  for (const Json& item : json["drawnFrom"].items()) {
    if (const auto count = readCount(item)) drawnFrom.push_back(*count);
  }
  return WeekWordRecord{.weekStart = weekStart->localDate().weekStart(),
                        .answer = *answer,
                        .figure = figure,
                        .proposedFigure = kWeekWordFigures.fromId(json.get<QString>("proposedFigure")),
                        .at = *at,
                        .daysAbove = readCount(json["daysAbove"]),
                        .daysRead = readCount(json["daysRead"]),
                        .drawnFrom = std::move(drawnFrom)};
}

std::optional<WeekWordRecord> latestWeekWordFor(std::span<const WeekWordRecord> records, Date day) {
  std::optional<WeekWordRecord> latest;
  for (const WeekWordRecord& record : records) {
    if (record.weekStart == day.weekStart() && (!latest || record.at > latest->at)) latest = record;
  }
  return latest;
}

std::array<std::optional<WeekWordRecord>, 8> recentWeekWords(std::span<const WeekWordRecord> records, Date day) {
  std::array<std::optional<WeekWordRecord>, 8> weeks;
  for (auto week = weeks.rbegin(); week != weeks.rend(); ++week, day = day.plusDays(-7)) {
    const auto latest = latestWeekWordFor(records, day);
    if (latest && latest->answer != WeekWordAnswer::letGo) *week = latest;
  }
  return weeks;
}

}  // namespace tavi
