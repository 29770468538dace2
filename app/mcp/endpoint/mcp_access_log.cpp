#include "app/mcp/endpoint/mcp_access_log.h"

#include "base/text.h"

namespace tavi {
namespace {

constexpr int kLongestToolName = 48;
constexpr int kLongestCaller = 160;

QString cleaned(QString text, int length) {
  for (QChar& unit : text)
    if (unit.unicode() < 0x20 || unit.unicode() == 0x7f) unit = u' ';
  return cutTo(collapseWhitespace(text), length);
}

}  // namespace

McpAccessLog::McpAccessLog(AccessLogStore table) : table_(table), rows_(table.recent(kRowsInMemory).valueOr({})) {}

bool McpAccessLog::record(McpAccessRow row) {
  row.tool = cleaned(row.tool, kLongestToolName);
  row.caller = cleaned(row.caller, kLongestCaller);
  const Result<bool> stored = table_.append(row);
  const auto counted =
      std::ranges::find_if(rows_, [](const McpAccessRow& shown) { return shown.connectionId.isEmpty(); });
  if (stored && *stored && counted != rows_.end()) {
    ++counted->calls;
  } else {
    if (!stored && row.outcome == McpAccessOutcome::served) row.outcome = McpAccessOutcome::failed;
    rows_.insert(rows_.begin(), std::move(row));
    if (std::ssize(rows_) > kRowsInMemory) rows_.pop_back();
  }
  notifyListeners();
  return stored.ok();
}

void McpAccessLog::forgetConnection(const QString& connectionId) {
  static_cast<void>(table_.forgetConnection(connectionId));
  std::erase_if(rows_, [connectionId](const McpAccessRow& row) { return row.connectionId == connectionId; });
  notifyListeners();
}

}  // namespace tavi
