#include <QFile>

#include "app/coach/local_ai_service.h"
#include "app/screens/coach/coach_chat_screen.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/state/state_areas.h"
#include "base/files.h"
#include "base/paths.h"
#include "host/bridges/local_llm_bridge.h"
#include "host/local_model/testing/tiny_model.h"

namespace tavi {
namespace {

TEST(LocalCoachChat, TheDownloadedModelAnswersInThePaneAndTheChatIsSaved) {
  ServicesRig rig;
  rig.onboard();
  ASSERT_TRUE(rig->settings().set(AppFlag::conversationIntroSeen, true));
  const QString models = homeDirectory() + "/offline_models";
  const QString model = models + "/qwen3_5_2b_q4.gguf";
  ASSERT_TRUE(createFolder(models));
  ASSERT_TRUE(host::writeTinyModel(model, host::ChatTemplate::chatMarkup));
  QFile file(model);
  ASSERT_TRUE(file.resize(209715200));
  ASSERT_TRUE(rig.store.settings().setValues({{coach_settings::kModelPath, model},
                                              {coach_settings::kModelDownloaded, true},
                                              {coach_settings::kModelVersion, "qwen-3.5-2b-instruct-q4"}}));
  host::LocalLlmBridge bridge{rig.hostSide};
  LocalAiService local{
      {.settings = rig.store.settings(), .messenger = rig.appSide, .clock = rig.clock, .modelFolder = models}};

  UiDriver ui = rig.show(CoachPage{.localAi = &local});
  ui.settle();
  EXPECT_FALSE(ui.has("Where should this chat run?"));
  ui.enterText(byKey("coach-composer"), "How did today go?");
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] {
    ui.pump(20ms);
    return ui.has("On this Mac");
  }));
  // Through the file's chat template the model answers "USER: more", which the reply's cleaner makes "more".
  EXPECT_TRUE(ui.has("more"));
  EXPECT_NE(bridge.localModel().processId(), 0);
  const auto logs = rig->conversations().conversationLogsByTime();
  ASSERT_EQ(logs.size(), 1);
  EXPECT_EQ(rig->conversations().storedTurnRows(logs[0].conversationId).at(1).route, ChatTurnRoute::onDevice);
}

}  // namespace
}  // namespace tavi
