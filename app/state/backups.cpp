#include "app/state/backups.h"

#include "app/state/check_in_state.h"
#include "app/state/notice_state.h"
#include "app/state/profile_state.h"
#include "app/state/state_areas.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"

namespace tavi {

Json buildFullBackupBundle(StateAreas& controller) {
  const FullBackup backup{controller.profile().startingModel(), controller.checkIns().earliestFirst(),
                          controller.notices().all()};
  return buildFullBackupBundle(backup, controller.clock().now());
}

Result<FullBackup> restoreFullBackup(StateAreas& controller, const Json& bundle) {
  auto restored = restoreFullBackup(controller.repository().store(), bundle);
  TAVI_TRY(restored);
  // The journal has changed for good, so nothing that could fail may follow. The order is that of a load.
  controller.notices().hold(restored->notices);
  controller.checkIns().hold(restored->checkIns);
  if (restored->startingModel) controller.profile().hold(restored->startingModel);
  return restored;
}

Result<> loadSampleData(StateAreas& controller, TaviSampleDataset dataset) {
  const DateTime now = controller.clock().now();
  SampleData sample = buildSampleData(dataset, now);
  if (const auto& own = controller.profile().startingModel()) {
    sample.startingModel.interferenceNotch = own->interferenceNotch;
    sample.startingModel.reflectionCadence = own->reflectionCadence;
  }
  TAVI_TRY(restoreFullBackup(controller, buildFullBackupBundle({sample.startingModel, sample.checkIns}, now)));
  return {};
}

}  // namespace tavi
