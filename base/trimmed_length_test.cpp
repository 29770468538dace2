#include "base/trimmed_length.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(TrimmedLengthLimit, KeepsWhatFitsOfAnEdit) {
  using enum LimitedEdit::Outcome;
  const struct {
    QString before, after;
    LimitedEdit expected;
  } cases[] = {
      {"abcde", " abcde  ", {accepted, " abcde  "}}, {"abcdefgh", "abcdefg", {accepted, "abcdefg"}},
      {"abcde", "abXcde", {refused, "abcde"}},       {"az", "a123456z", {cut, "a123z", 4}},
      {"abcd", "abcde\u0301", {refused, "abcd"}},    {"😁", "😀😀😀😁", {cut, "😀😁", 2}},
  };
  for (const auto& [before, after, expected] : cases) {
    const LimitedEdit edit = limitTrimmedLength(before, after, 5);
    EXPECT_EQ(std::tie(edit.outcome, edit.text, edit.caret), std::tie(expected.outcome, expected.text, expected.caret));
  }
}

}  // namespace
}  // namespace tavi
