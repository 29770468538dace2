#include "app/coach/testing/fake_local_model_host.h"

namespace tavi {

FakeLocalModelHost::FakeLocalModelHost(Messenger messenger)
    : channel(std::move(messenger), channels::local_llm::kName) {
  channel.handle(channels::local_llm::getAppleIntelligenceStatus, [this](const Json&) { return status; });
  channel.handle(channels::local_llm::generate, [this](const Json& arguments) {
    generations.push_back(arguments);
    return reply;
  });
}

}  // namespace tavi
