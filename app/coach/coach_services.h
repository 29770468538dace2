#pragma once

#include "app/coach/bot_purposes_client.h"
#include "app/coach/local_ai_service.h"

namespace tavi {

// The coach's long-lived services, made once at start-up on the central state, which outlives them.
class CoachServices {
 public:
  static constexpr char kWarmPersona[] = "Ostel";

  CoachServices(StateAreas& controller, Messenger messenger);

  // Fetches the persona of the first turn into the cache, without waiting for it.
  void start();

  BotPurposesClient purposes;
  LocalAiService localAi;

 private:
  TaskScope tasks_;
};

}  // namespace tavi
