#include "app/model/release_note.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kNotes[] =
    "# Release notes\r\n"
    "\n"
    "## 1.4.2\n"
    "- The Dashboard reads\n"
    "  the whole year.\n"
    "## Fixes\n"
    "-  Quieter start \n"
    "\n"
    "## 1.4\n"
    "- Older\n"
    "## v2.0\n"
    "- Not a heading\n"
    "## 3\n"
    "continued\n";

TEST(ReleaseNotes, ReadTheSectionOfTheRunningVersionOnly) {
  EXPECT_EQ(parseReleaseNotes(kNotes, " 1.4.2 "),
            (ReleaseNote{"1.4.2", {"The Dashboard reads the whole year. ## Fixes", "Quieter start"}}));
  // Headings that are not versions belong to the section above them.
  EXPECT_EQ(parseReleaseNotes(kNotes, "1.4"), (ReleaseNote{"1.4", {"Older ## v2.0", "Not a heading ## 3 continued"}}));
  EXPECT_EQ(parseReleaseNotes(kNotes, "1.5"), std::nullopt);
  EXPECT_EQ(parseReleaseNotes("## 1.0\ncontinued without an item\n", "1.0"), std::nullopt);
  EXPECT_EQ(parseReleaseNotes("", "1.0"), std::nullopt);
}

TEST(ReleaseNotes, TakeEveryLineEndAndOnlyDigitsAndDotsForAVersion) {
  EXPECT_EQ(parseReleaseNotes("## 2.1\r- One\r\r- Two\r\n  more\n## 2.0\r- Old", "2.1"),
            (ReleaseNote{"2.1", {"One", "Two more"}}));
  EXPECT_EQ(parseReleaseNotes(
                "## 2.1\n- One\n## 1.\n## .1\n## 1..2\n## \uFF11.\uFF12\n## 1.2a\n- Two\n## 10.20.3\n- Next", "2.1"),
            (ReleaseNote{"2.1", {"One ## 1. ## .1 ## 1..2 ## \uFF11.\uFF12 ## 1.2a", "Two"}}));
}

}  // namespace
}  // namespace tavi
