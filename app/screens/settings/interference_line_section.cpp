#include "app/screens/settings/interference_line_section.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/desktop/notification_client.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/settings/interference_panel.h"
#include "app/screens/settings/reflection_cadence_panel.h"
#include "app/state/calendar_state.h"
#include "app/state/history_state.h"
#include "app/state/profile_state.h"
#include "app/state/settings_state.h"

namespace tavi {
namespace {

JsonObject changeProperties(InterferenceNotch previous, InterferenceNotch chosen, bool previouslyUnset,
                            const QString& surface) {
  return {{"position", int(chosen) + 1},
          {"surface", surface},
          {"previous_position", int(previous) + 1},
          {"previously_unset", previouslyUnset}};
}

class InterferenceLineState final : public State<InterferenceLineSection> {
  Widget build(Context& context) override {
    const ProfileState& profile = TaviControllerScope::read(context).profile();
    context.watch(profile);
    const std::optional<StartingModel>& model = profile.startingModel();
    if (!model) return {};
    return SettingsSection{.icon = Icon::adjust,
                           .title = "How much Tavi interferes",
                           .subtitle = "What Tavi does with what it learns, not what it reads",
                           .children = {
                               InterferencePanel{rowsFor(*model), model->interferenceNotch,
                                                 [this](InterferenceNotch notch) { moveLine(notch); },
                                                 [this](DeclinedRemedy remedy) { apply(remedy); }},
                               Divider{},
                               ReflectionCadencePanel{model->reflectionCadence,
                                                      [this](ReflectionCadence cadence) { setCadence(cadence); }},
                           }};
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }

  // Without the remedies that lead nowhere or are already in place.
  std::vector<InferredRow> rowsFor(const StartingModel& model) const {
    std::vector<InferredRow> rows = buildInferredRows(model, controller().history().importedHistory());
    for (InferredRow& row : rows) {
      const bool offered = row.remedy == DeclinedRemedy::connectChat ? bool(widget().onConnectChat)
                                                                     : !controller().account().calendar.isConnected();
      if (!offered) row.remedy = DeclinedRemedy::none;
    }
    return rows;
  }

  void moveLine(InterferenceNotch notch) {
    StartingModel model = *controller().profile().startingModel();
    const auto previous = std::exchange(model.interferenceNotch, notch);
    if (previous == notch || !saveRefined(model, "interference_line")) return;
    reportIfFailed(context(), followNotchChange(context(), previous, notch, "settings"));
  }

  void setCadence(ReflectionCadence cadence) {
    StartingModel model = *controller().profile().startingModel();
    if (std::exchange(model.reflectionCadence, cadence) != cadence) saveRefined(model, "reflection_cadence");
  }

  bool saveRefined(StartingModel model, const QString& field) {
    model.fieldStatus[field] = FieldStatus::refined;
    const Result<> saved = controller().profile().writeStartingModel(model);
    reportIfFailed(context(), saved);
    return saved.ok();
  }

  void apply(DeclinedRemedy remedy) {
    if (remedy == DeclinedRemedy::connectChat) return widget().onConnectChat();
    tasks().start(grantCalendar());
  }

  Task<> grantCalendar() {
    const bool granted = co_await controller().calendar().connectCalendarSource();
    showSnackMessage(
        context(), granted ? "Tavi can see when your meetings are." : "No calendar could be reached on this desktop.");
    setState();
  }
};

}  // namespace

StatePtr InterferenceLineSection::createState() { return std::make_unique<InterferenceLineState>(); }

Result<> followNotchChange(const Context& context, std::optional<InterferenceNotch> previous, InterferenceNotch notch,
                           const QString& surface) {
  StateAreas& controller = TaviControllerScope::read(context);
  controller.account().usage.track(
      TelemetryEvent::interferenceSet,
      changeProperties(InterferenceLine::fromNotch(previous).notch, notch, !previous, surface));
  SettingsState& settings = controller.settings();
  if (!InterferenceLine::fromNotch(notch).allowsNotifications() || settings.isOn(AppFlag::systemNotificationsEnabled))
    return {};
  return ScreenServicesScope::of(context).notifications.enableSystemNotifications(settings, true);
}

}  // namespace tavi
