#include "base/lazy_library.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(LazyLibrary, FindsAFunctionOfTheLibraryOrOfOneThatItBrings) {
  LazyLibrary math("libm.so.6");
  EXPECT_EQ(math.function<double(double)>("sqrt")(16.0), 4.0);
  EXPECT_EQ(math.function<int(const char*)>("atoi")("42"), 42);  // libc's, which libm needs.
}

TEST(LazyLibraryDeathTest, EndsTheProgramForAMissingLibraryOrFunction) {
  EXPECT_DEATH(LazyLibrary("libnothing-here.so.9").function<void()>("anything"), "cannot run: libnothing-here");
  EXPECT_DEATH(LazyLibrary("libm.so.6").function<void()>("no_such_function"), "cannot run: .*no_such_function");
}

}  // namespace
}  // namespace tavi
