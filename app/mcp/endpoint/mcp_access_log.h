#pragma once

#include <optional>
#include <vector>

#include "app/store/tables/access_log_store.h"
#include "base/notifier.h"
#include "base/task.h"

namespace tavi {

// Who asked for what: the newest rows in memory, more in the journal. Refusals of one unpaired caller within a minute
// share a row. The rows are read once the first frame is shown, or on first use before then.
class McpAccessLog : public ChangeNotifier {
 public:
  static constexpr int kRowsInMemory = 200;  // Of paired agents; as many of unpaired callers, kept apart.

  explicit McpAccessLog(AccessLogStore table);

  // The tool's name and the caller come from outside: both are cleaned and cut. False when the row could not be
  // stored: it is then shown until the app quits, a served one as failed, since its caller must not get the value.
  [[nodiscard]] bool record(McpAccessRow row);

  struct PendingCall {
    std::int64_t id = 0;
    Future<Result<>> flushed;
  };
  // A paired agent's call, as served, before it is: its row is written at once, and reaches the disk while the tool
  // reads. Nothing when the row could not be written; it is then shown as failed, and the call must read nothing.
  [[nodiscard]] std::optional<PendingCall> recordCall(const McpAccessRow& row);
  // The call's outcome once it is known; whether its row is on the disk, which the caller must know before it answers.
  // A row that is not is shown as failed until the app quits.
  Task<bool> settleCall(PendingCall call, McpAccessRow row);
  void forgetConnection(const QString& connectionId);

  // The paired agents' rows, newest first, then those of unpaired callers, newest first: however many of these come,
  // they push out no agent's row.
  const std::vector<McpAccessRow>& recent() const { return rows(); }

 private:
  std::vector<McpAccessRow>& rows() const;
  void show(McpAccessRow row);
  std::vector<McpAccessRow>::iterator firstUnpaired();

  AccessLogStore table_;
  mutable std::optional<std::vector<McpAccessRow>> rows_;
  Subscription reading_;
  TaskScope flushes_;
};

}  // namespace tavi
