#include <benchmark/benchmark.h>

#include "app/studies/team_experiments.h"
#include "base/text.h"

namespace tavi {
namespace {

// A team experiment as the backend lists it, with the member's result and a share.
QByteArray teamExperimentText(int index) {
  return QString(R"({"id": "exp-%1", "teamName": "Platform %2", "habit": "From Monday, cap parallel agents at %3.",
    "ownerReason": "Reviews were piling up at the end of the day.", "measureKey": "late_day_share",
    "measureUnit": "share of active time", "effectiveFromUtc": "2026-09-14T00:00:00Z",
    "scoringEndUtc": "2026-09-27T00:00:00", "ownerNames": ["Ana Lima", "Ben Okafor", "Chidi Eze"],
    "noteMaxLength": 280,
    "myResult": {"scoredAtUtc": "2026-09-28T08:00:00Z",
      "before": {"startUtc": "2026-08-31", "endUtc": "2026-09-13", "value": 0.18, "daysRecorded": 9,
                 "daysInWindow": 10, "lowCoverage": false},
      "after": {"startUtc": "2026-09-14", "endUtc": "2026-09-27", "value": 0.09, "daysRecorded": 3,
                "daysInWindow": 10, "lowCoverage": true}},
    "share": {"verdict": "worked_for_me", "sharedAtUtc": "2026-09-29T10:00:00Z",
              "note": "Fewer reviews left for the evening."}})")
      .arg(index)
      .arg(index % 12)
      .arg(index % 8 + 2)
      .toUtf8();
}

// The member's list of 500 team experiments, from its text to the records that the section shows.
void teamExperimentsParseFiveHundred(benchmark::State& state) {
  QByteArray body = "[";
  for (int index = 0; index < 500; ++index) body += (index > 0 ? ",\n" : "") + teamExperimentText(index);
  body += "]";
  for (auto _ : state) {
    const auto read = readTeamExperiments(bytesOf(body));
    if (!read || read->experiments.size() != 500) state.SkipWithError("not every record was read");
    benchmark::DoNotOptimize(read);
  }
  state.counters["kB"] = body.size() / 1024.0;
}
BENCHMARK(teamExperimentsParseFiveHundred)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
