// All that an agent can send: lines on the live socket and bodies to the endpoint. The first byte chooses which.
//
//   scripts/sandbox build/check/bin/agent_input_fuzz -max_total_time=600 CORPUS_FOLDER

#include <QCoreApplication>

#include "app/import/testing/history_builder.h"
#include "app/live/socket/line_splitter.h"
#include "app/live/testing/live_rig.h"
#include "app/mcp/testing/mcp_rig.h"
#include "app/mcp/tools/mcp_tool_catalogue.h"
#include "app/model/testing/check_in_builder.h"
#include "base/testing/event_loop.h"

namespace tavi {
namespace {

class Targets {
 public:
  Targets() {
    ControllerRig& app = mcp_.app;
    app.onboard();
    app.useHistory(syntheticYear(app.clock.today(), 30, 20));
    app.storeCheckIns(std::vector<CheckIn>{checkInAt(app.clock.now() - 1h).mood(20, 10).note("deploy went well")});
  }

  void sendLines(std::string_view bytes) {
    const SocketLineSplitter::OnLine handle = [this](std::string_view line) { live_.live->server().handleLine(line); };
    SocketLineSplitter splitter;
    splitter.feed(bytes, handle);
    splitter.finish(handle);
    clock_.set(clock_.now() + 10s);
    clock_.advance(250ms);
  }

  void sendBody(const QByteArray& body) {
    const auto reply = waitFor(dispatcher_.dispatch(body, mcp_.agent));
    if (reply && !Json::parse(*reply)) std::abort();
  }

 private:
  FakeClock clock_;
  LiveRig live_{clock_};
  McpRig mcp_;
  McpGrantStore grants_{mcp_.app.store.settings(), mcp_.app.clock};
  McpAccessLog accessLog_{mcp_.app.store.store().accessLog()};
  McpDispatcher dispatcher_{*mcp_.runner, grants_, accessLog_, mcp_.app->account().usage, mcp_.app.clock};
};

Targets* targets = nullptr;  // Lives until the process ends.

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  requireSandbox();
  new QCoreApplication(*argc, *argv);
  targets = new Targets;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
  if (size == 0) return 0;
  const QByteArray rest(data + 1, qsizetype(size - 1));
  if (data[0] == 'L') {
    targets->sendLines(bytesOf(rest));
  } else if (data[0] == 'B') {
    targets->sendBody(rest);
  } else {
    const McpTool& tool = mcpToolCatalogue()[std::uint8_t(data[0]) % mcpToolCatalogue().size()];
    targets->sendBody(R"({"id":1,"method":"tools/call","params":{"name":")" + tool.name.toUtf8() + R"(","arguments":)" +
                      rest + "}}");
  }
  return 0;
}

}  // namespace tavi
