#pragma once

#include <functional>
#include <span>
#include <string>

#include "base/json.h"

namespace tavi {

// For a document that is one long list. Its items go to `visit` one by one, each parsed on its own, so that neither the
// whole tree nor the parser's view of the whole document is ever held; answers how many there were. A document that is
// not a list, or that is not valid JSON anywhere, fails, possibly after some items have been visited.
Result<std::size_t> parseJsonItems(std::string_view utf8, const std::function<void(const Json& item)>& visit);

// A document that `Json::parse` refuses for its integers beyond 64 bits, read with each of them as null, and where
// they were, in order ("params.arguments.limit", "items[2]"). Nothing for a document without one, or that is not
// valid JSON otherwise.
struct LargeIntegerReading {
  Json document;
  QStringList paths;
};
std::optional<LargeIntegerReading> readAroundLargeIntegers(std::string_view utf8);

// The compact text of `object` with the items of its list member `key` given as their own texts, in order, so that a
// long list can be written on many threads.
QByteArray dumpWithItems(const JsonObject& object, const QString& key, std::span<const QByteArray> items);
// The same text before and after the items, so that a long list need not be copied to be written: the items go
// between, separated by commas. The object holds `key`.
std::pair<QByteArray, QByteArray> dumpAroundItems(const JsonObject& object, const QString& key);

// Appends the JSON string that holds a UTF-8 text, byte for byte as `Json(QString::fromUtf8(text)).dump()` writes it,
// for a long text that is itself a document written already, such as an answer sent inside a reply.
void appendJsonString(QByteArray& out, QByteArrayView utf8);

// Appends the JSON string that holds `value.dump(indent)`, byte for byte as appendJsonString writes that text, without
// writing the document on its own first.
void appendDumpAsJsonString(std::string& out, const Json& value, int indent);

}  // namespace tavi
