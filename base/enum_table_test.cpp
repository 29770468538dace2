#include "base/enum_table.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

enum class Pace { slow, stop, steady };

constexpr auto kPaces = enumTable<Pace>({{Pace::slow, "slow"}, {Pace::stop, "st"}, {Pace::steady, "steady"}});

TEST(EnumTable, TakesAnIdOnlyWhereTheTextIsAllOfIt) {
  const std::vector<std::pair<std::optional<QString>, std::optional<Pace>>> cases = {
      {"slow", Pace::slow},        {"st", Pace::stop},       {"steady", Pace::steady},
      {"s", std::nullopt},         {"slower", std::nullopt}, {"stead", std::nullopt},
      {"Slow", std::nullopt},      {"", std::nullopt},       {QString::fromUtf8("st\xC3\xA9"), std::nullopt},
      {std::nullopt, std::nullopt}};
  for (const auto& [text, pace] : cases) EXPECT_EQ(kPaces.fromId(text), pace) << text.value_or("(none)").toStdString();
}

}  // namespace
}  // namespace tavi
