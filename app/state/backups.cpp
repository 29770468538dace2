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
  // The journal has changed for good, so nothing that could fail may follow. The order is that of a load.
  controller.notices().hold(restored->notices);
  controller.checkIns().hold(restored->checkIns);
  if (restored->startingModel) controller.profile().hold(restored->startingModel);
  return restored;
}

Result<> loadSampleData(TaviController& controller, TaviSampleDataset dataset) {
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
