#include "base/text.h"

#include <QLocale>

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(Numbers, HalvesRoundAwayFromZeroInAnyLocale) {
  QLocale::setDefault(QLocale(QLocale::German));
  for (auto [value, decimals, text] : {std::tuple{3.25, 1, "3.3"},
                                       {-3.25, 1, "-3.3"},
                                       {1.15, 1, "1.1"},
                                       {2.5, 0, "3"},
                                       {0.125, 2, "0.13"},
                                       {1234.0, 1, "1234.0"}}) {
    EXPECT_EQ(formatFixed(value, decimals), text);
  }
  EXPECT_EQ(fmt("{} {}", 1234567, 0.5), "1234567 0.5");
  EXPECT_EQ(parseDouble(u" 1.5 "), 1.5);
  EXPECT_EQ(parseDouble(u"1,5"), std::nullopt);
  QLocale::setDefault(QLocale::c());
}

TEST(Numbers, ConversionsSaturate) {
  EXPECT_EQ(roundToInt(-2.5), -3);
  EXPECT_EQ(roundToInt(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(roundToInt64(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(roundToInt(std::nan("")), 0);
  EXPECT_EQ(clampTo(5, 3, 1), 3);
}

TEST(Text, ValuesAreNotScannedForHoles) { EXPECT_EQ(fmt("{} and {} {x}", "{}", "%1"), "{} and %1 {x}"); }

TEST(Text, TrimsUnicodeSpaceAndNeverSplitsAPair) {
  EXPECT_EQ(trim(u"\uFEFF\u00A0a b\u2003\n"), "a b");
  EXPECT_EQ(cutTo(u"a😀b", 2), "a");
  EXPECT_EQ(cutTo(u"a😀b", 3), "a😀");
  EXPECT_EQ(cutTo(u"ab", 9), "ab");
}

}  // namespace
}  // namespace tavi
