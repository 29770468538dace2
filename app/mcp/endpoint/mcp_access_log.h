#pragma once

#include <vector>

#include "app/store/tables/access_log_store.h"
#include "base/notifier.h"

namespace tavi {

// Who asked for what: the newest rows in memory, more in the journal. A storage failure costs only the stored row.
class McpAccessLog : public ChangeNotifier {
 public:
  static constexpr int kRowsInMemory = 200;

  explicit McpAccessLog(AccessLogStore table);

  // The tool's name and the caller come from outside: both are cleaned and cut.
  void record(McpAccessRow row);
  void forgetConnection(const QString& connectionId);

  // Newest first.
  const std::vector<McpAccessRow>& recent() const { return rows_; }

 private:
  AccessLogStore table_;
  std::vector<McpAccessRow> rows_;
};

}  // namespace tavi
