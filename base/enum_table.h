#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tavi {

template <class Enum>
struct EnumRow {
  Enum value;
  const char* id;
  const char* label = "";
};

// An enum's wire ids and labels, in one place:
//
//   inline constexpr auto kTones = enumTable<Tone>({{Tone::calm, "calm", "Calm"}, {Tone::onEdge, "on_edge", "On
//   edge"}});
//
// For more columns, give a row type of your own that has `value` and `id`: enumTable<Tone, ToneRow>({…}).
template <class Enum, class Row, std::size_t N>
struct EnumTable {
  std::array<Row, N> rows;

  // A value that has no row reads as the first.
  constexpr const Row& operator[](Enum value) const {
    for (const Row& row : rows) {
      if (row.value == value) return row;
    }
    return rows.front();
  }

  QString id(Enum value) const { return QString::fromUtf8((*this)[value].id); }
  QString label(Enum value) const { return QString::fromUtf8((*this)[value].label); }
  std::optional<QString> id(std::optional<Enum> value) const {
    return value ? std::optional(id(*value)) : std::nullopt;
  }

  // Nothing for no id or an unknown one, so it chains: kTones.fromId(json.get<QString>("tone")).
  std::optional<Enum> fromId(const std::optional<QString>& id) const {
    if (!id) return std::nullopt;
    for (const Row& row : rows) {
      if (isId(*id, row.id)) return row.value;
    }
    return std::nullopt;
  }

  // Lists, either way. Unknown ids are dropped.
  QStringList ids(const auto& values) const {
    QStringList list;
    for (const Enum value : values) list.append(id(value));
    return list;
  }
  std::vector<Enum> fromIds(const QStringList& ids) const {
    std::vector<Enum> list;
    for (const QString& id : ids) {
      if (const auto value = fromId(id)) list.push_back(*value);
    }
    return list;
  }

  constexpr std::array<Enum, N> values() const {
    std::array<Enum, N> all{};
    for (std::size_t i = 0; i < N; ++i) all[i] = rows[i].value;
    return all;
  }

  constexpr std::size_t size() const { return N; }
  constexpr auto begin() const { return rows.begin(); }
  constexpr auto end() const { return rows.end(); }

 private:
  // Letter by letter, as most ids differ from the text at the first: an id's length is not known without a count.
  static bool isId(QStringView text, const char* id) {
    for (const QChar letter : text) {
      if (*id == '\0' || letter.unicode() != static_cast<unsigned char>(*id)) return false;
      ++id;
    }
    return *id == '\0';
  }
};

template <class Enum, class Row = EnumRow<Enum>, std::size_t N>
constexpr EnumTable<Enum, Row, N> enumTable(const Row (&rows)[N]) {
  return {std::to_array(rows)};
}

}  // namespace tavi
