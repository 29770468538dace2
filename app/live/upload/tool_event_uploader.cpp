#include "app/live/upload/tool_event_uploader.h"

#include <stdexcept>

#include "base/log.h"

namespace tavi {
namespace {

constexpr int kBatchSize = 200;
constexpr Duration kRequestLimit = 60s;

// Adds the service's verdicts on one part to the summary. True when all of it was refused for want of consent.
bool tally(const Json& answer, int size, ToolEventSendSummary& summary) {
  const auto add = [&](int& total, const char* key) {
    total = saturateToInt(std::int64_t{total} + answer.get<int>(key, 0));
  };
  add(summary.accepted, "accepted");
  add(summary.duplicate, "duplicate");
  add(summary.rejected, "rejected");

  const JsonArray& results = answer["results"].items();
  if (!results.empty() && std::ssize(results) != size) summary.attributionComplete = false;
  std::size_t consentRefusals = 0;
  for (const Json& result : results) {
    if (const auto status = result.get<QString>("status"); status == u"accepted" || status == u"duplicate") continue;
    const QString reason = result.get<QString>("reason", "unknown");
    ++summary.rejectionReasons[reason];
    if (reason == u"consent_missing_or_expired" || reason == u"consent_source_not_granted") ++consentRefusals;
  }
  return !results.empty() && consentRefusals == results.size();
}

}  // namespace

ToolEventUploader::ToolEventUploader(ToolEventEndpoint endpoint, const QString& extractionId, const Clock& clock,
                                     const QString& home)
    : endpoint_(std::move(endpoint)),
      extractionId_(extractionId),
      wire_(endpoint_.toolInstallationId, extractionId, home, clock),
      journal_(home, home + "/.korvia/history-import", clock) {}

Task<ToolEventSendSummary> ToolEventUploader::send(ImportStaging& staging, OnProgress onProgress) {
  const ToolEventSendSummary summary = co_await sendBatches(staging, std::move(onProgress));
  JsonObject reasons;
  for (const auto& [reason, count] : summary.rejectionReasons) reasons.append(reason, count);
  journal_.append("send_finished", {{"run", extractionId_},
                                    {"sent", summary.sent},
                                    {"accepted", summary.accepted},
                                    {"duplicate", summary.duplicate},
                                    {"rejected", summary.rejected},
                                    {"unsent", summary.unsent},
                                    {"httpFailures", summary.httpFailures},
                                    {"stoppedOnConsent", summary.stoppedOnConsent},
                                    {"attributionComplete", summary.attributionComplete},
                                    {"rejectionReasons", reasons}});
  co_return summary;
}

Task<ToolEventSendSummary> ToolEventUploader::sendBatches(ImportStaging& staging, OnProgress onProgress) {
  std::vector<const ImportEvent*> events;
  for (const ImportEvent& event : staging.events)
    if (isUploadableEvent(event)) events.push_back(&event);
  const int total = int(events.size());
  if (staging.importKeys.size() != total) {
    throw std::invalid_argument(fmt("importKeys ({}) must cover exactly the shippable events ({}) — a partial key list "
                                    "would silently misalign the cursor",
                                    staging.importKeys.size(), total)
                                    .toStdString());
  }

  ToolEventSendSummary summary;
  for (int offset = staging.cursor; offset < total; offset += kBatchSize) {
    const int end = std::min(total, offset + kBatchSize);
    JsonArray part;
    for (int index = offset; index < end; ++index)
      part.push_back(wire_.wireEvent(*events[index], staging.importKeys[index]));

    const HttpResult<HttpResponse> answer = co_await post(std::move(part));
    if (answer) summary.sent += end - offset;
    const std::optional<Json> verdicts = delivered(answer, offset, end - offset);
    if (!verdicts) {
      summary.httpFailures = 1;
      summary.attributionComplete = false;
      summary.unsent = total - offset;
      break;
    }

    // Without the cursor a later run sends this part again, which the service takes as duplicates.
    if (const Result<> advanced = staging.advanceCursor(end); !advanced)
      logLine("[tool-events] the cursor was not stored: {}", advanced.error().message);
    if (onProgress) onProgress(end, total);
    if (tally(*verdicts, end - offset, summary)) {
      summary.stoppedOnConsent = true;
      summary.unsent = total - end;
      break;
    }
  }
  co_return summary;
}

Task<HttpResult<HttpResponse>> ToolEventUploader::post(JsonArray events) {
  QString base = endpoint_.apiBase;
  while (base.endsWith(u'/')) base.chop(1);
  HttpRequest request =
      HttpRequest::postJson(base + "/v1/tool-events/batch", JsonObject{{"events", std::move(events)}});
  request.headers.set("authorization", "Bearer " + endpoint_.token);
  request.timeout = kRequestLimit;
  return http_.send(std::move(request));
}

std::optional<Json> ToolEventUploader::delivered(const HttpResult<HttpResponse>& answer, int offset, int size) const {
  const auto failure = [&](const char* reason, const JsonObject& details) {
    JsonObject fields{{"run", extractionId_}, {"reason", reason}, {"offset", offset}, {"batch", size}};
    journal_.append("send_failed", fields.merge(details));
    return std::nullopt;
  };
  if (!answer) {
    const bool timedOut = answer.error().kind == HttpFailure::Kind::timeout;
    return failure("transport", {{"resumable", true},
                                 {"errorType", timedOut ? "HttpFailure(timeout)" : "HttpFailure(transport)"},
                                 {"error", journal_.redactSecretsAndEmails(answer.error().message)}});
  }

  const int status = answer->status;
  const auto excerpt = [&] { return journal_.redactSecretsAndEmails(clipForLog(QString::fromUtf8(answer->body))); };
  if (status >= 400)
    return failure(status == 401 || status == 403 ? "unauthorized" : "http_error",
                   {{"status", status}, {"body", excerpt()}});
  const Json body = Json::parse(answer->body).valueOr({});
  if (!body.isObject())
    return failure("unparseable_body", {{"status", status}, {"errorType", "JsonError"}, {"body", excerpt()}});
  return std::optional<Json>(std::in_place, body);
}

}  // namespace tavi
