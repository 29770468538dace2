#include "app/coach/coach_services.h"

#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(CoachServices, WarmThePersonaCacheAtStart) {
  ControllerRig rig;
  FakeBackend& backend = rig.connectBackend();
  backend.publishPersona("Ostel", R"({"personaKey": "Ostel", "role": "Cached coach"})"_json, "v1", "t");
  CoachServices coach(rig.controller(), rig.appSide);
  coach.start();
  ASSERT_TRUE(waitUntil([&] { return coach.purposes.cachedPersona("Ostel").has_value(); }));
  EXPECT_EQ(backend.count("GET /v1/bot-purposes/personas/Ostel"), 1);
  EXPECT_EQ(coach.localAi.files().folder(), homeDirectory() + "/offline_models");
}

}  // namespace
}  // namespace tavi
