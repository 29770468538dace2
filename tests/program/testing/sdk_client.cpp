#include "tests/program/testing/sdk_client.h"

#include "base/files.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/testing/event_loop.h"

namespace tavi {

// The program names its endpoint in the connection file once it answers, which on a busy machine can be a while after
// its window is up.
QString programEndpoint() {
  QString endpoint;
  const bool named = waitUntil([&] {
    const Result<Json> file = readJsonFile(korviaDirectory() + "/mcp.json");
    endpoint = file ? (*file)["endpoint"].as<QString>().value_or(QString()) : QString();
    return !endpoint.isEmpty();
  });
  if (!named) throw std::runtime_error("The program never named its endpoint in mcp.json");
  return endpoint;
}

SdkVisit visitWithSdkClient(const QString& token, const JsonObject& calls) {
  const Json request = JsonObject{{"endpoint", programEndpoint()}, {"token", token}, {"calls", calls}};
  const ProcessOutput output = *waitFor(runProcess({.program = "node",
                                                    .arguments = {TAVI_SDK_CLIENT},
                                                    .environment = {{"NODE_PATH", TAVI_NODE_MODULES}},
                                                    .input = request.dump()}));
  if (output.exitCode != 0)
    throw std::runtime_error("The MCP client did not run. Has scripts/setup --tests?\n" + output.err.toStdString());

  const Json seen = *Json::parse(output.out);
  SdkVisit visit{.error = seen["error"].as<QString>().value_or(QString()),
                 .code = seen["code"].as<int>(),
                 .tools = seen["tools"].as<QStringList>().value_or(QStringList())};
  for (const auto& [tool, result] : seen["results"].members())
    visit.results[tool] = {result["isError"].isTrue(), result["content"].items().at(0).require<QString>("text")};
  return visit;
}

}  // namespace tavi
