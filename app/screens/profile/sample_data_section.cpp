#include "app/screens/profile/sample_data_section.h"

#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/backups.h"
#include "app/state/check_in_state.h"
#include "base/wording.h"

namespace tavi {
namespace {

Confirmation replaceQuestion(TaviSampleDataset dataset, std::size_t ownCheckIns) {
  return {
      .title = "Replace your record with sample data?",
      .message = fmt("“{}” takes the place of your {}, your notices and your starting model. This cannot be undone: "
                     "to keep them, write a backup in Settings first.",
                     kSampleDatasets.label(dataset), formatCount(ownCheckIns, "check-in")),
      .confirmLabel = "Replace my record",
      .destructive = true};
}

class SampleDataState final : public State<SampleDataSection> {
  Widget build(Context&) override {
    const auto row = [this](const SampleDatasetRow& set) {
      const Callback onPressed = [this, dataset = set.value] { tasks().start(load(dataset)); };
      return SettingsRow{set.label, set.description,
                         OutlinedButton{.label = "Load", .onPressed = onPressed} | key(fmt("load-{}", set.id))} |
             Semantics{set.label};
    };
    return SettingsSection{.icon = Icon::experiment,
                           .title = "Sample data",
                           .subtitle = "See Tavi with made-up check-ins. Loading a set replaces your own",
                           .children = {each(kSampleDatasets, row), when(!error_.isEmpty(), ErrorLine{error_})}};
  }

  Task<> load(TaviSampleDataset dataset) {
    StateAreas& controller = TaviControllerScope::read(context());
    if (!co_await showConfirmDialog(context(), replaceQuestion(dataset, controller.checkIns().earliestFirst().size())))
      co_return;
    const Result<> loaded = loadSampleData(controller, dataset);
    set(error_, loaded ? QString() : "The sample was not loaded. " + loaded.error().message);
    if (loaded) showSnackMessage(context(), fmt("Loaded “{}”.", kSampleDatasets.label(dataset)));
  }

  QString error_;
};

}  // namespace

StatePtr SampleDataSection::createState() { return std::make_unique<SampleDataState>(); }

}  // namespace tavi
