#pragma once

#include "app/import/run/import_journal.h"
#include "app/import/run/import_staging.h"
#include "app/live/upload/tool_event_client.h"
#include "app/live/upload/wire_event_builder.h"
#include "app/model/tool_event_send_summary.h"
#include "base/http_client.h"

namespace tavi {

// Sends one import run's staged events to the account, 200 at a time. Made for one run, and outlives its task. It
// checks no consent: its caller does.
class ToolEventUploader {
 public:
  using OnProgress = std::function<void(int done, int total)>;

  ToolEventUploader(ToolEventEndpoint endpoint, const QString& extractionId, const Clock& clock,
                    const QString& home = userHomeDirectory());

  // Sends from the batch's cursor on, moving it past each delivered part, and writes the outcome to the import journal.
  // A failure of the network or the service ends the run and shows in the summary. The batch outlives the task.
  // Throws std::invalid_argument, before sending anything, when the keys do not match the events.
  Task<ToolEventSendSummary> send(ImportStaging& staging, OnProgress onProgress = {});

 private:
  Task<ToolEventSendSummary> sendBatches(ImportStaging& staging, OnProgress onProgress);
  Task<HttpResult<HttpResponse>> post(JsonArray events);
  // The answer's body; nothing, and a line in the journal, when the part was not delivered.
  std::optional<Json> delivered(const HttpResult<HttpResponse>& answer, int offset, int size) const;

  ToolEventEndpoint endpoint_;
  QString extractionId_;
  WireEventBuilder wire_;
  ImportJournal journal_;
  HttpClient http_;
};

}  // namespace tavi
