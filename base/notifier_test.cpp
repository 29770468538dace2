#include "base/notifier.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ChangeNotifier, SurvivesListenersThatLeaveJoinAndNotifyAgain) {
  ValueNotifier<int> value;
  QString calls;
  Subscription first;
  Subscription second;
  Subscription late;
  first = value.listen([&] {
    first.cancel();
    second.cancel();
    late = value.listen([&] { calls += 'L'; });
    calls += '1';
    value.set(2);
  });
  second = value.listen([&] { calls += '2'; });
  const Subscription third = value.listen([&] { calls += '3'; });
  value.set(1);
  value.set(2);
  EXPECT_EQ(calls, "13L3");
}

TEST(ChangeNotifier, AListenerMayDestroyIt) {
  auto notifier = std::make_unique<ChangeNotifier>();
  const Subscription first = notifier->listen([&] { notifier.reset(); });
  const Subscription second = notifier->listen([] { ADD_FAILURE(); });
  notifier->notifyListeners();
}

}  // namespace
}  // namespace tavi
