#include <QClipboard>
#include <QGuiApplication>

#include "app/import/testing/agent_home.h"
#include "app/screens/common/testing/services_rig.h"
#include "app/screens/connections/agent_access/client_setup.h"
#include "app/screens/connections/connections_pane.h"
#include "app/screens/connections/tool_signal_hint.h"
#include "base/files.h"
#include "base/http_client.h"
#include "base/paths.h"
#include "tests/fakes/fake_backend.h"

namespace tavi {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kListRoute[] = "GET /v1/connected-tools";
constexpr char kCodeRoute[] = "POST /v1/tool-pairing-sessions/confirm-device-code";
const Finder kPairingField = byLabel("Pairing code or link");

QString clipboard() { return QGuiApplication::clipboard()->text(); }

void tapAndSettle(UiDriver& ui, const Finder& finder) {
  ui.tap(finder);
  ui.settle();
}

class AgentAccess : public testing::Test {
 protected:
  AgentAccess() {
    rig.store.settings().setValue("mcp_local_port", 0);
    mcp().start();
  }

  McpConnectionStore& mcp() { return rig.services().mcpConnections; }

  void call(const QString& token, const QString& tool) {
    const Json request =
        JsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", JsonObject{{"name", tool}}}};
    ASSERT_TRUE(waitFor(http.send({"POST",
                                   *mcp().endpoint(),
                                   {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}},
                                   request.dump()})));
  }

  ServicesRig rig;
  HttpClient http;
  const ConnectionsPane pane{ConnectionsSection::agentAccess};
};

TEST_F(AgentAccess, PairsWithTheChosenScopesAndHidesTheTokenUntilAskedFor) {
  UiDriver ui = rig.show(pane);
  tapAndSettle(ui, "Pair an agent");
  for (const char* choice : {"Cursor", "Work only", "Starting model", "Derived signals", "Demand & workload"})
    ui.tap(choice);
  EXPECT_FALSE(ui.isEnabled("Pair"));
  ui.tap("Reflections");
  tapAndSettle(ui, "Pair");

  const McpAgentGrant grant = mcp().connections().at(0);
  EXPECT_THAT(grant.scopes, ElementsAre(McpScope::reflections));
  EXPECT_TRUE(ui.has("Running. Cursor can read Tavi."));
  EXPECT_TRUE(ui.has(byTextPart("Bearer •")));
  EXPECT_FALSE(ui.has(byTextPart(grant.token)));

  ui.tap(byLabel("Copy set-up"));
  EXPECT_EQ(clipboard(), mcpClientSetup(McpClientType::cursor, *mcp().endpoint(), grant.token).snippet);
  ui.tap("Copy token");
  EXPECT_EQ(clipboard(), grant.token);
  ui.tap("Show token");
  EXPECT_TRUE(ui.has(byTextPart(grant.token)));
  ui.tap("Hide set-up");
  ui.tap("Set up");
  EXPECT_FALSE(ui.has(byTextPart(grant.token)));
}

TEST_F(AgentAccess, ChangesScopesLogsCallsAndRevokesOnlyWhenConfirmed) {
  const McpAgentGrant grant = *mcp().pair(McpClientType::codex, kWorkOnlyMcpScopes);
  UiDriver ui = rig.show(pane);
  call(grant.token, "get_plans");
  EXPECT_TRUE(ui.waitFor("Refused: needs Plans & moves"));

  tapAndSettle(ui, "Change access");
  ui.tap("Plans & moves");
  tapAndSettle(ui, "Save");
  call(grant.token, "get_plans");
  EXPECT_TRUE(ui.waitFor("Served"));

  tapAndSettle(ui, "Revoke");
  tapAndSettle(ui, "Cancel");
  EXPECT_EQ(mcp().connections().size(), 1);
  tapAndSettle(ui, "Revoke");
  tapAndSettle(ui, "Revoke access");
  call(grant.token, "get_plans");
  EXPECT_TRUE(ui.waitFor("Refused: wrong token"));
  EXPECT_FALSE(ui.has("Codex"));
  call(grant.token, "get_plans");
  EXPECT_TRUE(ui.waitFor("Refused: wrong token ×2"));
}

TEST_F(AgentAccess, SaysWhenARevokeCouldNotBeStored) {
  ASSERT_TRUE(mcp().pair(McpClientType::codex, kDefaultMcpScopes));
  rig.breakSettingsFile();
  UiDriver ui = rig.show(pane);
  tapAndSettle(ui, "Revoke");
  tapAndSettle(ui, "Revoke access");
  EXPECT_TRUE(ui.has(byTextPart("may work again")));
}

TEST_F(AgentAccess, Screenshots) {
  rig.saveScreenshots("agent-access-empty", pane);
  rig.saveScreenshots("pair-agent", pane, {.prepare = [](UiDriver& ui) { tapAndSettle(ui, "Pair an agent"); }});
  const McpAgentGrant grant = *mcp().pair(McpClientType::claudeCode, kDefaultMcpScopes);
  ASSERT_TRUE(mcp().pair(McpClientType::claudeDesktop, {McpScope::demand, McpScope::reflections}));
  for (const char* tool : {"get_work_demand_context", "get_transcripts", "search_everything"}) call(grant.token, tool);
  call("stale", "get_plans");
  rig.saveScreenshots("agent-access", pane, {.height = 1050, .prepare = [](UiDriver& ui) { ui.tap("Set up"); }});
}

TEST(McpClientSetup, GivesEveryClientTheAddressAndTheHeader) {
  const QString url = "http://127.0.0.1:4000/mcp";
  const auto snippet = [&](McpClientType client) { return mcpClientSetup(client, url, "t-0_k").snippet; };
  for (const auto& client : kMcpClientTypes) {
    EXPECT_TRUE(snippet(client.value).contains(url) && snippet(client.value).contains("Bearer t-0_k")) << client.id;
  }
  using enum McpClientType;
  for (const auto& [client, root] :
       {std::pair{claudeDesktop, "mcpServers"}, {cursor, "mcpServers"}, {vscode, "servers"}}) {
    EXPECT_TRUE(Json::parse(snippet(client).toUtf8()).valueOr({})[root]["tavi"].isObject()) << root;
  }
}

TEST(DailyTools, ReadsTheTickedSourcesAndKeepsOneOfThem) {
  ServicesRig rig;
  rig.saveScreenshots("daily-tools-empty", ConnectionsPane{});
  writeSampleHistories(rig.clock.today().plusDays(-1));
  ASSERT_TRUE(writeFileAtomically(userHomeDirectory() + "/.codex/sessions/cut.jsonl.zst", "not compressed"));
  UiDriver ui = rig.show(ConnectionsPane{});
  EXPECT_TRUE(ui.has(byTextPart("No account service")));
  EXPECT_FALSE(ui.isEnabled("Read it now"));

  ui.tap("Codex");
  ui.tap("Read it now");
  ASSERT_TRUE(ui.waitFor("Read it again"));
  EXPECT_TRUE(ui.has(byTextPart("10 reconstructed sessions")));
  EXPECT_TRUE(ui.has(byTextPart("1 file could not be read")));

  ui.tap("Codex");
  EXPECT_TRUE(ui.has(byTextPart("One source stays ticked")));
  ui.tap("Read it every week");
  EXPECT_FALSE(rig->history().weeklyRead().switchedOn);
  ui.settle();
  EXPECT_TRUE(ui.isIdle());
}

TEST(DailyTools, OffersNewerHooksWithoutRunningAnything) {
  ServicesRig rig;
  UiDriver ui = rig.show(ConnectionsPane{});
  rig.services().live.hookSetup().observe({.tool = "claude_code"}, rig.clock.now());
  ui.pump();
  ui.tap("Copy and open Terminal");
  EXPECT_EQ(clipboard(), "npx -y @korvia-one/claude-code-hooks setup --scope user");
  ui.tap("Dismiss");
  EXPECT_FALSE(ui.has(byKey("hook-offer-claude_code")));
}

class ConnectedTools : public testing::Test {
 protected:
  ConnectedTools() { backend.answer(kListRoute, JsonObject{{"tools", JsonArray()}}); }

  void listOneTool() {
    const Json tool =
        JsonObject{{"toolInstallationId", "t1"}, {"toolType", "cursor"}, {"displayName", "Cursor at work"}};
    backend.answer(kListRoute, JsonObject{{"tools", JsonArray{tool}}});
  }

  ServicesRig rig;
  FakeBackend& backend = rig.connectBackend();
};

TEST_F(ConnectedTools, ALinkOnlyFillsInTheFieldUntilTheUserConfirms) {
  constexpr char kConfirmRoute[] = "POST /v1/tool-pairing-sessions/s%2F1/confirm";
  backend.answer(kConfirmRoute, JsonObject());
  UiDriver ui = rig.show(ConnectionsPane{ConnectionsSection::agentAccess});
  rig.services().navigation.pendingPairingLink.set(ToolPairingLink{"s/1", "a+b&c"});
  ASSERT_TRUE(ui.waitFor(byTextPart("None yet")));
  EXPECT_THAT(backend.requests(kConfirmRoute), IsEmpty());
  ui.saveScreenshot("daily-tools-link");

  listOneTool();
  ui.tap("Pair tool");
  ASSERT_TRUE(ui.waitFor("Cursor at work"));
  EXPECT_EQ(backend.last(kConfirmRoute).json()["secret"], "a+b&c");
  EXPECT_FALSE(ui.isEnabled("Pair tool"));
}

TEST_F(ConnectedTools, ARefusedCodeStaysInTheFieldWithTheReason) {
  backend.answer(kCodeRoute, JsonObject(), 400);
  UiDriver ui = rig.show(ConnectionsPane{});
  ui.enterText(kPairingField, "123 456");
  ui.tap("Pair tool");
  ASSERT_TRUE(ui.waitFor(byTextPart("wrong or has expired")));
  EXPECT_EQ(backend.last(kCodeRoute).json()["deviceCode"], "123456");
  EXPECT_TRUE(ui.isEnabled("Pair tool"));
}

TEST_F(ConnectedTools, AFailedListingCanBeTriedAgainAndAToolDisconnected) {
  backend.answer(kListRoute, JsonObject(), 400);
  backend.answer("DELETE /v1/connected-tools/t1", JsonObject());
  UiDriver ui = rig.show(ConnectionsPane{});
  ASSERT_TRUE(ui.waitFor("Try again"));
  listOneTool();
  ui.tap("Try again");
  ASSERT_TRUE(ui.waitFor("Cursor at work"));

  tapAndSettle(ui, byLabel("Disconnect Cursor at work"));
  backend.answer(kListRoute, JsonObject{{"tools", JsonArray()}});
  ui.tap("Disconnect");
  EXPECT_TRUE(ui.waitFor(byTextPart("None yet")));
  EXPECT_EQ(backend.count("DELETE /v1/connected-tools/t1"), 1);
}

TEST_F(ConnectedTools, Screenshots) {
  listOneTool();
  writeSampleHistories(rig.clock.today().plusDays(-1));
  ASSERT_TRUE(writeFileAtomically(userHomeDirectory() + "/.codex/sessions/cut.jsonl.zst", "not compressed"));
  ASSERT_TRUE(rig->history().saveHistoryImportSources({"claude_code", "codex"}));
  waitFor(rig->history().runHistoryImport());
  rig.services().live.toolSignal().heard("claude_code", rig.clock.now());
  rig.services().live.hookSetup().observe({.tool = "gemini_cli"}, rig.clock.now());
  rig.saveScreenshots("daily-tools", ConnectionsPane{},
                      {.height = 1000, .prepare = [](UiDriver& ui) { EXPECT_TRUE(ui.waitFor("Cursor at work")); }});
}

TEST(ToolSignalHint, PutsTroubleBeforeGoodNewsAndIsOtherwiseAbsent) {
  const auto says = [](ToolSignalHint hint, const char* label) {
    return UiDriver(inAppFrame(hint)).has(byLabel(label));
  };
  EXPECT_TRUE(says({McpServerStatus::unavailable, ToolSignalState::receiving}, "Agent access is not running"));
  EXPECT_TRUE(says({McpServerStatus::active, ToolSignalState::quiet}, "Nothing from your tools lately"));
  EXPECT_TRUE(says({McpServerStatus::active, ToolSignalState::unknown}, "An agent can read Tavi"));
  EXPECT_FALSE(says({McpServerStatus::ready, ToolSignalState::unknown}, "An agent can read Tavi"));
}

}  // namespace
}  // namespace tavi
