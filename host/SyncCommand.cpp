/*
 * Turns a sync command in JSON into a call on the host's SyncClient and the result back into JSON.
 * Status and unlink are answered directly; the other operations report through a callback that
 * fills a shared outcome. Depending on the host's syncWaits, the command either waits for that
 * outcome or answers that the operation has started and leaves the result to the log.
 */
#include "host/SyncCommand.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SizeOptimised.h"
#include "host/CommandTable.h"
#include "host/GameHost.h"
#include "sync/client/SyncClient.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::host {

namespace {

using json = nlohmann::ordered_json;
using Outcome = sync::SyncClient::Outcome;

// Longer than any one operation can take: three requests, each within the transport's limit.
constexpr double kLongestWaitSeconds = 60;

// An absent entry and an empty text both come back empty, so callers test only for that. Any other
// type throws, null included.
std::string OptionalText(const json& command, const char* key) {
  auto it = command.find(key);
  if (it == command.end()) return {};
  if (!it->is_string()) throw CommandError(std::string("\"") + key + "\" must be a text");
  return it->get<std::string>();
}

// A failure carries only its error. A success has the revision, plus the code and its lifetime for
// a link or the result text for the rest.
json Answer(const Outcome& o, bool withCode) {
  if (!o.ok) return json{{"ok", false}, {"error", o.error}};
  json out{{"ok", true}};
  if (withCode) {
    out["code"] = o.code;
    out["expires_in"] = o.expiresIn;
  } else {
    out["result"] = o.result;
  }
  out["revision"] = o.revision;
  return out;
}

}  // namespace

json SyncCommand(GameHost& host, const json& command) {
  const std::string op = OptionalText(command, "op");
  sync::SyncClient& client = host.sync();
  if (op == "status") return client.StatusJson();
  if (op == "unlink") {
    client.Unlink();
    return json{{"ok", true}};
  }
  const bool link = op == "link";
  if (!link && op != "join" && op != "now" && op != "resolve")
    throw CommandError("\"op\" is one of \"link\", \"join\", \"now\", \"resolve\", \"status\", \"unlink\"");

  // The outcome outlives this call when the command does not wait for it.
  auto outcome = std::make_shared<std::optional<Outcome>>();
  GameHost* hostPtr = &host;
  // Copies the operation's name and the waiting mode, since the callback may run after this
  // function has returned.
  sync::SyncClient::Done done = [outcome, hostPtr, waits = host.syncWaits(), op](const Outcome& o) {
    *outcome = o;
    if (!waits) hostPtr->engine().log().Write("Sync " + op + ": " + (o.ok ? o.result : o.error));
  };
  try {
    if (link || op == "join") {
      std::string server = OptionalText(command, "server");
      // The command's own server wins, then the one this device is linked to, then the host's.
      if (server.empty()) server = client.state().linked() ? client.state().server : host.syncServer();
      if (server.empty()) throw CommandError("\"server\" names the sync server, as \"http://127.0.0.1:8787\"");
      const std::string device = OptionalText(command, "device");
      if (link) {
        client.Link(server, device, done);
      } else {
        const std::string code = OptionalText(command, "code");
        if (code.empty()) throw CommandError("\"code\" is the code the other device shows");
        client.Join(server, code, device, done);
      }
    } else if (op == "now") {
      client.SyncNow(done);
    } else {
      const std::string keep = OptionalText(command, "keep");
      if (keep != "this" && keep != "other") throw CommandError("\"keep\" is \"this\" or \"other\"");
      client.Resolve(keep == "this", done);
    }
  } catch (const std::invalid_argument& e) {
    // The client's refusals of its arguments are reported like a malformed command.
    throw CommandError(e.what());
  }
  if (!host.syncWaits()) {
    // The callback may have run already, inside the call above. A failure known by now is answered
    // directly instead of "started".
    if (*outcome && !(*outcome)->ok) return Answer(**outcome, link);
    return json{{"ok", true}, {"started", op}};
  }
  // An outcome that is already there ends this without waiting, as WaitForSync tests the condition
  // first.
  if (!host.WaitForSync([&] { return outcome->has_value(); }, kLongestWaitSeconds))
    return json{{"ok", false}, {"error", "the server did not answer in " + std::to_string(static_cast<int>(kLongestWaitSeconds)) + " s"}};
  return Answer(**outcome, link);
}

}  // namespace longhaul::host

LONGHAUL_SIZE_OPTIMISED_END
