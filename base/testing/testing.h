#pragma once

// What nearly every test file needs: GoogleTest, readable failure messages and the base fixtures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "base/json.h"
#include "base/testing/event_loop.h"
#include "base/testing/fake_clock.h"
#include "base/testing/scratch.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << '"' << bytes.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& out, const std::same_as<QString> auto& text) {
  return out << text.toStdString();
}

namespace tavi {

inline void PrintTo(Date date, std::ostream* out) { *out << date.key().toStdString(); }
inline void PrintTo(DateTime at, std::ostream* out) { *out << at.toIso().toStdString(); }
inline void PrintTo(const Json& json, std::ostream* out) { *out << json.dump().toStdString(); }
inline void PrintTo(const Error& error, std::ostream* out) { *out << error.message.toStdString(); }

// Literals: R"({"a": 1})"_json and "2025-03-03T09:30"_at. Either throws when its text is not what it claims.
inline Json operator""_json(const char* text, std::size_t size) { return *Json::parse(std::string_view(text, size)); }
inline DateTime operator""_at(const char* text, std::size_t size) {
  return DateTime::parse(std::string_view(text, size)).value();
}

}  // namespace tavi
