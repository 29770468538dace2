#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>

#include "app/studies/org_studies.h"

namespace tavi {
namespace {

// A study as the backend lists it, about 1.5 kB with its six asks and three installations.
QByteArray studyText(int index) {
  return QString(R"({"studyId": "study-%1", "organisationId": "org-%2", "organisationName": "Organisation number %2",
    "kind": "WorkPatterns", "status": "%3", "windowStartUtc": "2026-03-01T09:00:00Z",
    "windowEndUtc": "2026-06-01T09:00:00Z", "tailDays": 14, "grantThroughUtc": "2026-07-01T00:00:00",
    "grantDurationDays": 120, "enrolledUtc": "2026-02-20T08:00:00+02:00", "leaseEndUtc": "2026-08-01T00:00:00Z",
    "extendedLeaseEndUtc": "2026-08-01T00:00:00Z", "extendedAt": "2026-04-02T10:30:00Z", "acknowledged": false,
    "description": "A study of how the people of this organisation share their work with coding agents, over three months, with a tail of two weeks in which nothing new is asked.",
    "requiredConsentTypes": [
      {"code": 501, "granted": true, "reachesGrantThrough": true, "grantedUtc": "2026-03-02T10:00:00Z"},
      {"code": 507, "granted": false, "reachesGrantThrough": false, "grantedUtc": null},
      {"code": 11, "granted": true, "reachesGrantThrough": false, "grantedUtc": "2026-03-02T10:00:00Z"},
      {"code": 9, "granted": false, "reachesGrantThrough": false, "grantedUtc": null},
      {"code": 12, "granted": true, "reachesGrantThrough": true, "grantedUtc": "2026-03-02T10:00:00Z"},
      {"code": 505, "granted": false, "reachesGrantThrough": false, "grantedUtc": null}],
    "installations": [
      {"toolType": "claude_code", "displayName": "Work laptop", "collectorVersionSeen": true, "lastSeenUtc": "2026-04-01T08:00:00Z"},
      {"toolType": "cursor_mcp", "displayName": null, "collectorVersionSeen": false, "lastSeenUtc": "2026-04-01T08:00:00Z"},
      {"toolType": "vscode_extension", "displayName": "Desk", "collectorVersionSeen": true, "lastSeenUtc": "2026-04-01T08:00:00Z"}]})")
      .arg(index)
      .arg(index % 40)
      .arg(index % 3 == 0 ? "Closed" : "Open")
      .toUtf8();
}

QByteArray studiesBody(int count) {
  QByteArray body = "[";
  for (int index = 0; index < count; ++index) {
    if (index > 0) body += ",\n";
    body += studyText(index);
  }
  return body + "]";
}

double residentKilobytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size()));
  }
  return 0;
}

QList<OrgStudy> readStudies(const QByteArray& body) {
  return OrgStudy::listFromJson({body.constData(), std::size_t(body.size())}).value_or(QList<OrgStudy>());
}

// The studies list of a user enrolled in a thousand studies, read as the client reads it.
void orgStudiesListOfAThousand(benchmark::State& state) {
  const QByteArray body = studiesBody(1000);
  std::size_t read = 0;
  for (auto _ : state) {
    const QList<OrgStudy> studies = readStudies(body);
    read = studies.size();
    benchmark::DoNotOptimize(studies);
  }
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = residentKilobytes("VmRSS:");
  {
    const QList<OrgStudy> studies = readStudies(body);
    benchmark::DoNotOptimize(studies);
  }
  const double peak = residentKilobytes("VmHWM:") - before;
  state.counters["studies"] = double(read);
  state.counters["bodyKB"] = body.size() / 1024.0;
  state.counters["peakOverBody"] = peak * 1024 / body.size();
}
BENCHMARK(orgStudiesListOfAThousand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavi
