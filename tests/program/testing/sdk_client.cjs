// Connects the official MCP client, lists the tools and makes the calls. See sdk_client.h for its input and output.
const { Client } = require("@modelcontextprotocol/sdk/client/index.js");
const { StreamableHTTPClientTransport } = require("@modelcontextprotocol/sdk/client/streamableHttp.js");

async function visit({ endpoint, token, calls }) {
  const client = new Client({ name: "tavi-tests", version: "1.0.0" });
  const requestInit = { headers: { Authorization: `Bearer ${token}` } };
  try {
    await client.connect(new StreamableHTTPClientTransport(new URL(endpoint), { requestInit }));
    const { tools } = await client.listTools();
    const results = {};
    for (const [name, given] of Object.entries(calls)) results[name] = await client.callTool({ name, arguments: given });
    return { tools: tools.map((tool) => tool.name), results };
  } catch (error) {
    return { error: String(error), code: error.code };
  } finally {
    await client.close();
  }
}

visit(JSON.parse(require("node:fs").readFileSync(0, "utf8"))).then((seen) => console.log(JSON.stringify(seen)));
