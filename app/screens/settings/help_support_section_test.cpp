#include "app/screens/settings/help_support_section.h"

#include "app/screens/common/testing/screen_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kSend[] = "POST /v1/support/requests";
constexpr char kList[] = "GET /v1/support/requests";

struct HelpSupport : testing::Test {
  UiDriver show() { return rig.show(HelpSupportSection{} | padding(24) | ScrollView{}, {900, 900}); }

  ScreenRig rig;
  FakeBackend& backend = rig.connectBackend();
};

TEST_F(HelpSupport, SendsARequestAndWordsTheDailyLimit) {
  UiDriver ui = show();
  EXPECT_FALSE(ui.isEnabled("Send"));
  ui.tap("Bug");
  ui.enterText(byLabel("Title"), "  The week chart is blank ");
  ui.enterText(byLabel("Details"), "Since Monday.");
  backend.answerOnce(kSend, R"({"error": "Daily limit reached"})"_json, 429);
  ui.tap("Send");
  EXPECT_TRUE(ui.waitFor(byTextPart("as many requests as one day takes")));
  EXPECT_EQ(backend.last(kSend).json()["title"], "The week chart is blank");

  backend.answer(kSend, R"({"requestId": "r1", "status": "received"})"_json);
  ui.tap("Send");
  EXPECT_TRUE(ui.waitFor("The week chart is blank"));
  const Json body = backend.last(kSend).json();
  EXPECT_EQ(body["type"], "bug");
  EXPECT_EQ(body["body"], "Since Monday.");
  EXPECT_EQ(body["diagnostics"]["deviceInfo"]["current_screen"], "settings");
  EXPECT_EQ(body["diagnostics"]["deviceInfo"]["platform"], "macos");
  EXPECT_TRUE(ui.has("Received"));
  EXPECT_FALSE(ui.isEnabled("Send"));
}

TEST_F(HelpSupport, ListsTheRequestsThatCanBeRead) {
  backend.answer(kList, R"([{"requestId": "a", "title": "Dark mode on the panel", "status": "in_progress"},
                            {"requestId": "b", "title": ["not text"]},
                            {"requestId": "c", "title": "Export to CSV", "status": "shipped"},
                            {"requestId": "d", "title": "Sync the phone", "status": "weird_new"}])"_json);
  waitFor(rig->account().support.fetchSupportRequests());
  UiDriver ui = show();
  EXPECT_TRUE(ui.has("Dark mode on the panel"));
  EXPECT_TRUE(ui.has("In progress"));
  EXPECT_TRUE(ui.has("Shipped"));
  EXPECT_TRUE(ui.has("Open"));  // A status that the app does not know yet, in a plain word.
  EXPECT_FALSE(ui.has(byTextPart("weird_new")));
  rig.saveScreenshots("help-support", HelpSupportSection{} | padding(24) | ScrollView{});
}

TEST(HelpSupportWithoutBackend, SaysWhyThereIsNoForm) {
  ScreenRig rig;
  UiDriver ui = rig.show(HelpSupportSection{});
  EXPECT_TRUE(ui.has(byTextPart("which this build does not reach")));
  EXPECT_FALSE(ui.has("Send"));
}

}  // namespace
}  // namespace tavi
