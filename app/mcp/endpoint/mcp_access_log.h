#pragma once

#include <vector>

#include "app/store/tables/access_log_store.h"
#include "base/notifier.h"

namespace tavi {

// Who asked for what: the newest rows in memory, more in the journal. Refusals of one unpaired caller within a minute
// share a row.
class McpAccessLog : public ChangeNotifier {
 public:
  static constexpr int kRowsInMemory = 200;

  explicit McpAccessLog(AccessLogStore table);

  // The tool's name and the caller come from outside: both are cleaned and cut. False when the row could not be
  // stored: it is then shown until the app quits, a served one as failed, since its caller must not get the value.
  [[nodiscard]] bool record(McpAccessRow row);
  void forgetConnection(const QString& connectionId);

  // Newest first.
  const std::vector<McpAccessRow>& recent() const { return rows_; }

 private:
  AccessLogStore table_;
  std::vector<McpAccessRow> rows_;
};

}  // namespace tavi
