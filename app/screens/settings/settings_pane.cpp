#include "app/screens/settings/settings_pane.h"

#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/desktop/notification_client.h"
#include "app/readings/patterns/check_ins/insight_priority.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/consent/consent_switch_panel.h"
#include "app/screens/consent/study_join_sheet.h"
#include "app/screens/settings/backup_restore_section.h"
#include "app/screens/settings/help_support_section.h"
#include "app/screens/settings/interference_line_section.h"
#include "app/screens/settings/launch_at_login_row.h"
#include "app/screens/settings/recovery_key_screen.h"
#include "app/state/profile_state.h"
#include "app/state/settings_state.h"

namespace tavi {
namespace {

// Where a request to open Settings lands: the cloud-sync switch, among the consents.
constexpr char kFocusSectionKey[] = "settings-consents";

Widget themeRow(Context& context, SettingsState& settings) {
  const auto choose = [&context, &settings](std::optional<int> index) {
    reportIfFailed(context, settings.setThemeMode(kThemeModes.values().at(*index)));
  };
  std::vector<ChoiceChip> options;
  for (const auto& mode : kThemeModes) options.push_back({mode.label});
  return SettingsRow{"Theme", "Light, dark, or whatever your desktop uses.",
                     ChoiceChips{options, int(settings.themeMode()), choose}};
}

Widget notificationsRow(Context& context, SettingsState& settings) {
  const auto enable = [&context, &settings](bool on) {
    reportIfFailed(context, ScreenServicesScope::of(context).notifications.enableSystemNotifications(settings, on));
  };
  return SettingsToggleRow{
      .title = "Notifications",
      .explanation =
          "Your weekly synthesis and the day’s opening and closing, as far as your interference line allows.",
      .value = settings.isOn(AppFlag::systemNotificationsEnabled),
      .onChanged = enable};
}

Widget generalSection(Context& context, SettingsState& settings) {
  return SettingsSection{
      .icon = Icon::appearance,
      .title = "General",
      .children = {themeRow(context, settings), notificationsRow(context, settings), LaunchAtLoginRow{}}};
}

Widget outsideTheWindowSection(Context& context, SettingsState& settings) {
  const auto row = [&](AppFlag flag, const char* title, const char* explanation) {
    return SettingsToggleRow{
        .title = title,
        .explanation = explanation,
        .value = settings.isOn(flag),
        .onChanged = [&context, &settings, flag](bool on) { reportIfFailed(context, settings.set(flag, on)); }};
  };
  return SettingsSection{
      .icon = Icon::window,
      .title = "Outside the window",
      .children = {
          row(AppFlag::menuBarEnabled, "Menu-bar item",
              "Keeps Tavi running, and one click away, when its window is closed."),
          row(AppFlag::floatingCheckInHudVisible, "Floating check-in", "A small mood map above your other windows."),
          row(AppFlag::gaugesHudVisible, "Floating gauges", "The week’s readings above your other windows."),
      }};
}

Widget consentSection(const SettingsPane& pane, Callback onConfirmStudyJoin) {
  return SettingsSection{.icon = Icon::shield,
                         .title = "Every consent, in one place",
                         .subtitle = "What may leave this Mac, and whether it is sending now",
                         .children = {ConsentSwitchPanel{.surface = "settings",
                                                         .onOpenConnections = pane.onOpenAgentAccess,
                                                         .onImportHistory = pane.onImportHistory,
                                                         .onOpenProfile = pane.onOpenProfile},
                                      TextButton{.label = "Confirm a study join from the command line",
                                                 .onPressed = std::move(onConfirmStudyJoin),
                                                 .compact = true} |
                                          key("study-join-confirm-open") | aligned(Alignment::left)}} |
         key(kFocusSectionKey);
}

// The first-run film of the imported history: whether its sky names projects, and a way to be offered it again.
Widget revealSection(Context& context, SettingsState& settings) {
  const auto offerAgain = [&context, &settings] { reportIfFailed(context, settings.markRevealSeen(false)); };
  const bool seen = settings.isOn(AppFlag::importRevealSeen);
  return SettingsSection{
      .icon = Icon::film,
      .title = "Your record, as a film",
      .subtitle = "The walk through your imported history",
      .trailing = when(seen, OutlinedButton{.label = "Offer it again", .onPressed = offerAgain} |
                                 key("settings-reveal-offer-again")),
      .children = {
          SettingsToggleRow{
              .title = "Show project names",
              .explanation = "Names in the film's sky are readable on this screen; off, they are blurred. Cards you "
                             "share never carry them.",
              .value = settings.showProjectNames(),
              .onChanged = [&context,
                            &settings](bool on) { reportIfFailed(context, settings.setShowProjectNames(on)); }} |
          key("settings-reveal-names")}};
}

Widget startingModelSection(const StartingModel& model, const Callback& onEdit) {
  return SettingsSection{.icon = Icon::compass,
                         .title = "Your starting model",
                         .subtitle = "What you told Tavi about your work",
                         .trailing = when(onEdit, OutlinedButton{.label = "Change answers", .onPressed = onEdit}),
                         .children = {Text{startingModelSummary(model)}}};
}

Widget tourSection(const Callback& replayTour) {
  return SettingsSection{
      .icon = Icon::replay,
      .title = "The tour",
      .subtitle = "The sustain intro, the rail and the floating check-in, once more",
      .trailing = OutlinedButton{.label = "Replay the tour", .onPressed = replayTour} | key("settings-replay-tour")};
}

class SettingsPaneState final : public State<SettingsPane> {
  void didUpdate(const SettingsPane& previous) override {
    if (widget().settingsFocusRequests == previous.settingsFocusRequests) return;
    afterFrame([this] { context().ensureVisible(kFocusSectionKey, {.alignment = 0, .duration = 250ms}); });
  }

  Task<> confirmStudyJoin() { co_await showOrgStudyJoinSheet(context(), TaviControllerScope::read(context())); }

  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    context.watch(controller.settings());
    context.watch(controller.profile());
    const auto model = [this](const StartingModel& shown) {
      return startingModelSection(shown, widget().onRerunOnboarding);
    };
    return SettingsPage{"Settings",
                        "How Tavi looks, when it speaks up, and how your record is kept safe",
                        {
                            generalSection(context, controller.settings()),
                            outsideTheWindowSection(context, controller.settings()),
                            consentSection(widget(), [this] { tasks().start(confirmStudyJoin()); }),
                            RecoveryKeyScreen{},
                            BackupRestoreSection{},
                            when(controller.profile().startingModel(), model),
                            when(widget().replayTour, [&] { return tourSection(widget().replayTour); }),
                            revealSection(context, controller.settings()),
                            InterferenceLineSection{widget().onConnectChat} | key("settings-interference"),
                            HelpSupportSection{} | key("settings-support"),
                        }};
  }
};

}  // namespace

StatePtr SettingsPane::createState() { return std::make_unique<SettingsPaneState>(); }

}  // namespace tavi
