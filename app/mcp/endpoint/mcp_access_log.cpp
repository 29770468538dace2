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

bool isUnpaired(const McpAccessRow& row) { return row.connectionId.isEmpty(); }

}  // namespace

McpAccessLog::McpAccessLog(AccessLogStore table)
    : table_(table), rows_(table.recent(kRowsInMemory, AccessLogStore::Callers::paired).valueOr({})) {
  const auto unpaired = table.recent(kRowsInMemory, AccessLogStore::Callers::unpaired).valueOr({});
  rows_.insert(rows_.end(), unpaired.begin(), unpaired.end());
}

bool McpAccessLog::record(McpAccessRow row) {
  row.tool = cleaned(row.tool, kLongestToolName);
  row.caller = cleaned(row.caller, kLongestCaller);
  const Result<bool> stored = table_.append(row);
  const auto counted = firstUnpaired();
  if (stored && *stored && counted != rows_.end()) {
    ++counted->calls;
    notifyListeners();
    return true;
  }
  if (!stored && row.outcome == McpAccessOutcome::served) row.outcome = McpAccessOutcome::failed;
  show(std::move(row));
  return stored.ok();
}

auto McpAccessLog::firstUnpaired() -> std::vector<McpAccessRow>::iterator {
  return std::ranges::find_if(rows_, isUnpaired);
}

// A call is shown once it has ended, but in its place among its kind by the time it began, as the record keeps it.
void McpAccessLog::show(McpAccessRow row) {
  const bool isPaired = !isUnpaired(row);
  const auto unpaired = firstUnpaired();
  const auto place = std::find_if(isPaired ? rows_.begin() : unpaired, isPaired ? unpaired : rows_.end(),
                                  [&](const McpAccessRow& shown) { return shown.at <= row.at; });
  rows_.insert(place, std::move(row));
  const auto kept = firstUnpaired();
  if (isPaired && kept - rows_.begin() > kRowsInMemory) rows_.erase(kept - 1);
  if (!isPaired && rows_.end() - kept > kRowsInMemory) rows_.pop_back();
  notifyListeners();
}

std::optional<McpAccessLog::PendingCall> McpAccessLog::recordCall(const McpAccessRow& row) {
  McpAccessRow written = row;
  written.tool = cleaned(row.tool, kLongestToolName);
  written.caller = cleaned(row.caller, kLongestCaller);
  written.outcome = McpAccessOutcome::served;
  const Result<std::int64_t> id = table_.appendUnflushed(written);
  if (id) return PendingCall{*id, flushes_.share(table_.flush())};
  written.outcome = McpAccessOutcome::failed;
  show(std::move(written));
  return std::nullopt;
}

Task<bool> McpAccessLog::settleCall(PendingCall call, McpAccessRow row) {
  row.tool = cleaned(row.tool, kLongestToolName);
  row.caller = cleaned(row.caller, kLongestCaller);
  // Should this change not reach the disk in time, the row overstates what was read, never the reverse.
  if (row.outcome != McpAccessOutcome::served) static_cast<void>(table_.setOutcomeUnflushed(call.id, row.outcome));
  const Result<> flushed = co_await call.flushed;
  if (!flushed) row.outcome = McpAccessOutcome::failed;
  show(std::move(row));
  co_return flushed.ok();
}

void McpAccessLog::forgetConnection(const QString& connectionId) {
  static_cast<void>(table_.forgetConnection(connectionId));
  std::erase_if(rows_, [connectionId](const McpAccessRow& row) { return row.connectionId == connectionId; });
  notifyListeners();
}

}  // namespace tavi
