#include "app/account/account_services.h"
#include "app/design/scenes/reveal/data_scenes.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/reveal/reveal_scenes.h"
#include "app/state/history_state.h"
#include "app/state/history_upload.h"
#include "app/state/state_areas.h"
#include "app/studies/consent_services.h"
#include "base/wording.h"

namespace tavi {
namespace {

RevealReceipts gatherRevealReceipts(StateAreas& controller, const RevealFacts& facts) {
  const std::optional<ToolEventSendSummary>& summary = controller.historyUpload().lastSummary();
  const std::optional<int> accepted = receiptAcceptedCount(summary);
  const ImportedHistory& imported = controller.history().importedHistory();
  const UsageAnalytics& usage = controller.account().usage;
  return buildRevealReceipts(accepted, controller.consents().switches.cloudCoachGranted(), imported.activeDayCount(),
                             listWithAnd(facts.storeLabels), groupThousands(imported.totalPrompts()),
                             accepted && summary ? summary->unsent : 0,
                             usage.isEnabled()    ? UsageEventsSending::sending
                             : usage.hasService() ? UsageEventsSending::notAllowed
                                                  : UsageEventsSending::noService);
}

}  // namespace

Widget RevealReceiptScene::build(Context& context) const {
  return ReceiptPanel{.receipts = gatherRevealReceipts(TaviControllerScope::read(context), *facts),
                      .onTapAnywhere = onTap,
                      .onContinue = onContinue};
}

RevealScenePtr receiptPicture(StateAreas& controller, const RevealFacts& facts) {
  auto scene = std::make_shared<ReceiptScene>();
  scene->count = int(facts.storeLabels.size());
  const std::optional<int> accepted = receiptAcceptedCount(controller.historyUpload().lastSummary());
  scene->sent = accepted.value_or(0) > 0;
  return scene;
}

ReceiptSendState importSendState(StateAreas& controller) {
  const std::optional<ToolEventSendSummary>& summary = controller.historyUpload().lastSummary();
  const std::optional<int> accepted = receiptAcceptedCount(summary);
  return receiptSendState(accepted, accepted && summary ? summary->unsent : 0);
}

}  // namespace tavi
