#include "app/state/backups.h"

#include "app/state/tavi_controller.h"

namespace tavi {

Json buildFullBackupBundle(TaviController& controller) {
  const FullBackup backup{controller.profile().startingModel(), controller.checkIns().earliestFirst(),
                          controller.notices().all()};
  return buildFullBackupBundle(backup, controller.clock().now());
}

Result<FullBackup> restoreFullBackup(TaviController& controller, const Json& bundle) {
  auto restored = restoreFullBackup(controller.repository().store(), bundle);
  TAVI_TRY(restored);
  TAVI_TRY(controller.load());
  return restored;
}

}  // namespace tavi
