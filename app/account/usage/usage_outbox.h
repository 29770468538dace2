#pragma once

#include "base/clock.h"
#include "base/http_client.h"

namespace tavi {

// Sends events to the analytics service in batches, a little later, and tries again less and less often while that
// fails. They wait in memory only, a bounded number of them; destroying it drops them and the request under way.
class UsageOutbox {
 public:
  UsageOutbox(QString serviceUrl, QString projectKey, Clock& clock);

  void add(Json event);

 private:
  Task<> drain();

  QString serviceUrl_;
  QString projectKey_;
  Clock& clock_;
  HttpClient http_;
  JsonArray waiting_;
  TaskScope sending_;
};

}  // namespace tavi
