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

}  // namespace
}  // namespace tavi
