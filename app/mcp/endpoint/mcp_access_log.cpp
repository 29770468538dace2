#include "app/mcp/endpoint/mcp_access_log.h"

#include "base/first_frame.h"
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

McpAccessLog::McpAccessLog(AccessLogStore table) : table_(table), reading_(afterFirstFrame([this] { rows(); })) {}

// Read before a row is added to the journal, which would otherwise be shown twice.
std::vector<McpAccessRow>& McpAccessLog::rows() const {
  if (!rows_) {
    rows_ = table_.recent(kRowsInMemory, AccessLogStore::Callers::paired).valueOr({});
    const auto unpaired = table_.recent(kRowsInMemory, AccessLogStore::Callers::unpaired).valueOr({});
    rows_->insert(rows_->end(), unpaired.begin(), unpaired.end());
  }
  return *rows_;
}

bool McpAccessLog::record(McpAccessRow row) {
  row.tool = cleaned(row.tool, kLongestToolName);
  row.caller = cleaned(row.caller, kLongestCaller);
  const std::vector<McpAccessRow>& shown = rows();
  const Result<bool> stored = table_.append(row);
  const auto counted = firstUnpaired();
  if (stored && *stored && counted != shown.end()) {
    ++counted->calls;
    notifyListeners();
    return true;
  }
  if (!stored && row.outcome == McpAccessOutcome::served) row.outcome = McpAccessOutcome::failed;
  show(std::move(row));
  return stored.ok();
}

auto McpAccessLog::firstUnpaired() -> std::vector<McpAccessRow>::iterator {
  return std::ranges::find_if(rows(), isUnpaired);
}

// A call is shown once it has ended, but in its place among its kind by the time it began, as the record keeps it.
void McpAccessLog::show(McpAccessRow row) {
  std::vector<McpAccessRow>& shown = rows();
  const bool isPaired = !isUnpaired(row);
  const auto unpaired = firstUnpaired();
  const auto place = std::find_if(isPaired ? shown.begin() : unpaired, isPaired ? unpaired : shown.end(),
                                  [&](const McpAccessRow& other) { return other.at <= row.at; });
  shown.insert(place, std::move(row));
  const auto kept = firstUnpaired();
  if (isPaired && kept - shown.begin() > kRowsInMemory) shown.erase(kept - 1);
  if (!isPaired && shown.end() - kept > kRowsInMemory) shown.pop_back();
  notifyListeners();
}

std::optional<McpAccessLog::PendingCall> McpAccessLog::recordCall(const McpAccessRow& row) {
  McpAccessRow written = row;
  written.tool = cleaned(row.tool, kLongestToolName);
  written.caller = cleaned(row.caller, kLongestCaller);
  written.outcome = McpAccessOutcome::served;
  rows();  // Read before the row is written, which `settleCall` shows.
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
  std::vector<McpAccessRow>& shown = rows();
  static_cast<void>(table_.forgetConnection(connectionId));
  std::erase_if(shown, [connectionId](const McpAccessRow& row) { return row.connectionId == connectionId; });
  notifyListeners();
}

}  // namespace tavi
