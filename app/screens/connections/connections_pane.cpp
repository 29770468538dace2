#include "app/screens/connections/connections_pane.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/desktop/host_navigation.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/connections/agent_access/access_log_section.h"
#include "app/screens/connections/agent_access/paired_agents.h"
#include "app/screens/connections/daily_tools/connected_tools_section.h"
#include "app/screens/connections/daily_tools/imported_history_section.h"
#include "app/screens/connections/daily_tools/tool_signal_section.h"
#include "app/screens/import_status/history_send_card.h"
#include "app/state/history_state.h"

namespace tavi {
namespace {

constexpr double kColumnWidth = kPaneColumnWidth;

class ConnectionsPaneState final : public State<ConnectionsPane> {
  void init() override {
    section_ = widget().section;
    takePairingLink();
    listen(navigation().pendingPairingLink, [this] { takePairingLink(); });
  }

  void didUpdate(const ConnectionsPane& previous) override {
    if (widget().section != previous.section) section_ = widget().section;
  }

  Widget build(Context& context) override {
    const bool showsTools = section_ == ConnectionsSection::ingest;
    const Widget sections =
        SegmentedControl{.labels = {"Daily tools", "Agent access"},
                         .selected = static_cast<int>(section_),
                         .onSelected = [this](int index) { set(section_, static_cast<ConnectionsSection>(index)); }};
    const Widget heading =
        PaneHeading{"Connections",
                    showsTools ? "What Tavi reads from your tools" : "What your agents may read from Tavi", sections};
    return Column{.gap = 16, .cross = Cross::stretch}({
               heading,
               showsTools ? dailyTools(context) : agentAccess(),
           }) |
           maxWidth(kColumnWidth) | aligned(Alignment::top) |
           ScrollView{.controller = &scroll_, .padding = {28, 28, 28, 40}};
  }

  Widgets dailyTools(Context& context) {
    const Widget connectedTools = ConnectedToolsSection{pairingEntry_} | key("connected-tools");
    // Sending is offered only where there is an account to send to, and a history to send.
    StateAreas& controller = TaviControllerScope::read(context);
    context.watch(controller.history());
    const bool maySend =
        controller.account().apiClient.hasBackend() && controller.history().importedHistory().isLoaded();
    return {when(cameByLink_, connectedTools), ImportedHistorySection{} | key("imported-history"),
            when(maySend, HistorySendBlock{"connections"} | key("history-send-block")),
            ToolSignalSection{} | key("tool-signal"), when(!cameByLink_, connectedTools)};
  }

  static Widgets agentAccess() { return {PairedAgents{} | key("paired-agents"), AccessLogSection{}}; }

  void takePairingLink() {
    const std::optional<ToolPairingLink> link = navigation().takePendingPairingLink();
    if (!link) return;
    pairingEntry_.setText(link->toText());
    cameByLink_ = true;
    scroll_.jumpTo(0);
    set(section_, ConnectionsSection::ingest);
  }

  HostNavigation& navigation() const { return ScreenServicesScope::of(context()).navigation; }

  ConnectionsSection section_ = ConnectionsSection::ingest;
  ScrollController scroll_;
  TextController pairingEntry_;
  bool cameByLink_ = false;
};

}  // namespace

StatePtr ConnectionsPane::createState() { return std::make_unique<ConnectionsPaneState>(); }

}  // namespace tavi
