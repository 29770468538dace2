#include "base/channel.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(MethodChannel, AlwaysAnswers) {
  const auto [host, app] = Messenger::connectedPair();
  const MethodChannel caller(app, "sums");
  auto callee = std::make_unique<MethodChannel>(host, "sums");
  callee->handle("next", [](const Json& arguments) { return Json(arguments.require<int>("n") + 1); });
  callee->handleAsync("never", [](Json) { return taskOf(Promise<ChannelReply>().future()); });

  const auto pending = caller.invoke("never");
  EXPECT_EQ(*waitFor(caller.invoke("next", JsonObject{{"n", 1}})), 2);
  EXPECT_EQ(waitFor(caller.invoke("next", "text")).error().code, "bad-args");
  EXPECT_TRUE(waitFor(caller.invoke("unknown")).error().isNotImplemented());
  callee.reset();
  EXPECT_TRUE(waitFor(pending).error().isNotImplemented());
}

TEST(MethodChannel, TakesOneHandlerForEachMethod) {
  const auto [host, app] = Messenger::connectedPair();
  const MethodChannel caller(app, "sums");
  MethodChannel callee(host, "sums");
  callee.handle("next", [](const Json&) { return Json(1); });
  {
    MethodChannel again(host, "sums");
    EXPECT_THROW(again.on("next", [](const Json&) {}), std::logic_error);
    EXPECT_THROW(callee.handle("next", [](const Json&) { return Json(2); }), std::logic_error);
    again.handle("other", [](const Json&) { return Json(3); });
  }
  EXPECT_EQ(*waitFor(caller.invoke("next")), 1);
  EXPECT_TRUE(waitFor(caller.invoke("other")).error().isNotImplemented());

  MethodChannel(app, "sums").handle("next", [](const Json&) { return Json(4); });  // The other side's own.
  MethodChannel(host, "products").handle("next", [](const Json&) { return Json(5); });
}

TEST(EventChannel, FlowsOnlyWhileListenedTo) {
  const auto [host, app] = Messenger::connectedPair();
  JsonArray seen;
  const EventSource source(host, "ticks", nullptr, nullptr);
  source.send(1);
  auto listener = std::make_unique<EventListener>(app, "ticks", [&](const Json& event) { seen.push_back(event); });
  drainEvents();
  source.send(2);
  drainEvents();
  listener.reset();
  drainEvents();
  EXPECT_EQ(Json(seen), "[2]"_json);
  EXPECT_FALSE(source.isListening());
}

}  // namespace
}  // namespace tavi
