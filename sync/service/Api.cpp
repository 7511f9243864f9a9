/*
 * Answers requests: Handle cuts the query off the target, Route picks a handler by path and
 * method, and Guarded turns what a handler throws into a 400, 503 or 500. Handlers for a signed-in
 * device begin with Authenticate and go on with the account it found. The loop form of Handle
 * splits the read of the head into two callbacks but ends in the same QuickSave and SaveFrom as
 * the direct form. Reads of the head and accepted PUTs fill the shared cache_, and deleting an
 * account empties its entry.
 */
#include "sync/service/Api.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "game/persistence/SaveText.h"
#include "sync/protocol/PairingCodes.h"
#include "sync/protocol/Revisions.h"
#include "sync/service/Tokens.h"

namespace longhaul::sync {

namespace {

Api::Response Answer(int status, std::string body) {
  Api::Response r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

Api::Response Error(int status, std::string message) { return Answer(status, ErrorBody{std::move(message)}.ToJson()); }

Api::Response Unauthorized() {
  Api::Response r = Error(401, "a valid device token is needed");
  r.headers.emplace_back("WWW-Authenticate", "Bearer");
  return r;
}

// gmtime_r fills a tm of this call's own, where gmtime would share one between threads. The text
// takes 20 characters and a terminator, within the 32.
std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::int64_t EpochSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The line is built whole and written by one fwrite, so lines from several threads do not mix.
void LogError(const std::string& line) {
  std::string out = "longhaul-sync: " + line + "\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace

Api::Response Api::Refused(int status, std::string message) {
  Response r = Error(status, std::move(message));
  r.route = "unreadable";
  return r;
}

void Api::StoreAnswered() {
  // Read first: every answer passes here, and only a change needs the line to itself.
  if (away_.load(std::memory_order_relaxed) && away_.exchange(false)) LogError("the database answers again");
}

// exchange returns the old value, so only the call that flips the flag logs, and an outage gives
// one line however many requests fail in it.
void Api::StoreAway(const std::string& why) {
  if (!away_.exchange(true)) LogError("the database is away: " + why);
}

// The handlers for particular types stand before std::exception, which would otherwise take a
// ProtocolError and answer 500 for a bad body.
template <typename Run>
Api::Response Api::Guarded(Run run) {
  Response response;
  try {
    response = run();
    if (response.route != "site" && response.route != "other") StoreAnswered();
  } catch (const ProtocolError& e) {
    response = Error(400, e.what());
  } catch (const StoreUnavailable& e) {
    StoreAway(e.what());
    response = Error(503, "the service's database is away for the moment; nothing was changed, try again shortly");
    response.headers.emplace_back("Retry-After", "2");
  } catch (const std::exception& e) {
    LogError(std::string("a request failed: ") + e.what());
    response = Error(500, "the service failed to answer; nothing was changed");
  }
  // An exception leaves before Route can name the route, so an answer built in a catch block is
  // counted under "other".
  if (response.route.empty()) response.route = "other";
  return response;
}

Api::Response Api::Handle(const Request& request) {
  const std::string_view path = request.target.substr(0, request.target.find('?'));
  return Guarded([&] { return Route(request, path); });
}

// Without reads, for any other route or without a token this falls back to the direct Handle and
// answers before returning. Otherwise the token's hash is looked up first, then the text of the
// head that lookup named.
void Api::Handle(const Request& request, LoopReads* reads, Reply answer) {
  const std::string_view path = request.target.substr(0, request.target.find('?'));
  if (!reads || path != "/v1/save" || request.method != "GET") return answer(Handle(request));
  const std::string token = Tokens::FromAuthorization(request.authorization);
  if (token.empty()) return answer(Handle(request));
  std::string hash = Tokens::HashHex(token);
  const auto routed = [](Response r) {
    r.route = "GET /v1/save";
    return r;
  };
  // The callback holds copies of the hash and the reply and nothing of the request, whose views
  // may be gone by the time it runs.
  reads->FindToken(hash, [this, reads, hash, answer = std::move(answer), routed](std::optional<Store::Device> found,
                                                                                  const std::exception_ptr& failed) {
    // Rethrown inside Guarded, a failed read gets the same status and log line as one thrown by
    // the direct path.
    if (failed) return answer(Guarded([&]() -> Response { std::rethrow_exception(failed); }));
    const std::optional<Store::Device> device = SameToken(std::move(found), hash);
    if (std::optional<Response> quick = QuickSave(device)) return answer(Guarded([&] { return routed(std::move(*quick)); }));
    // The inner callback copies the device and the reply too, since the outer one's locals are
    // gone once it has returned.
    reads->Revision(device->account, device->head,
                    [this, device = *device, answer, routed](std::optional<SaveBody> save, const std::exception_ptr& unread) {
                      answer(Guarded([&] {
                        if (unread) std::rethrow_exception(unread);
                        return routed(SaveFrom(device, std::move(save)));
                      }));
                    });
  });
}

Api::Response Api::Route(const Request& request, std::string_view path) {
  const std::string_view method = request.method;
  const auto routed = [](Response r, const char* route) {
    r.route = route;
    return r;
  };
  // The label is a fixed pattern without the method, so whatever method a client sends adds no new
  // label to the metrics.
  const auto wrongMethod = [](const char* allow, const char* route) {
    Response r = Error(405, "this route does not take that method");
    r.headers.emplace_back("Allow", allow);
    r.route = route;
    return r;
  };
  if (path == "/v1/accounts") return method == "POST" ? routed(Accounts(request), "POST /v1/accounts") : wrongMethod("POST", "/v1/accounts");
  if (path == "/v1/pairing") return method == "POST" ? routed(Pairing(request), "POST /v1/pairing") : wrongMethod("POST", "/v1/pairing");
  if (path == "/v1/pairing/claim")
    return method == "POST" ? routed(Claim(request), "POST /v1/pairing/claim") : wrongMethod("POST", "/v1/pairing/claim");
  if (path == "/v1/save") {
    if (method == "GET") return routed(GetSave(request), "GET /v1/save");
    if (method == "PUT") return routed(PutSave(request), "PUT /v1/save");
    return wrongMethod("GET, PUT", "/v1/save");
  }
  if (path.starts_with("/v1/save/")) {
    // "/v1/save/" is nine characters long, so "/v1/save/12" passes "12" on.
    return method == "GET" ? routed(GetRevision(request, path.substr(9)), "GET /v1/save/{revision}")
                           : wrongMethod("GET", "/v1/save/{revision}");
  }
  if (path == "/v1/history") return method == "GET" ? routed(History(request), "GET /v1/history") : wrongMethod("GET", "/v1/history");
  if (path == "/v1/account")
    return method == "DELETE" ? routed(DeleteAccount(request), "DELETE /v1/account") : wrongMethod("DELETE", "/v1/account");
  if (path == "/healthz") return method == "GET" ? routed(Health(), "GET /healthz") : wrongMethod("GET", "/healthz");
  if (path == "/metrics") return method == "GET" ? routed(MetricsText(), "GET /metrics") : wrongMethod("GET", "/metrics");
  // Stops unknown API paths here with a JSON 404, before the site's files are tried for them.
  if (path == "/v1" || path.starts_with("/v1/")) return routed(Error(404, "there is no such route"), "other");
  if (method == "GET" || method == "HEAD") return Site(request, path);
  return routed(Error(404, "there is no such route"), "other");
}

// A missing token and an unknown one both give nullopt, so callers answer them with the same 401.
std::optional<Store::Device> Api::Authenticate(const Request& request) {
  const std::string token = Tokens::FromAuthorization(request.authorization);
  if (token.empty()) return std::nullopt;
  const std::string hash = Tokens::HashHex(token);
  return SameToken(store_.FindToken(hash), hash);
}

// Both the direct lookup and the loop's end here: a row counts only when its stored hash matches
// the hash asked for.
std::optional<Store::Device> Api::SameToken(std::optional<Store::Device> found, const std::string& hash) {
  if (!found || !Tokens::SameHash(found->tokenHash, hash)) return std::nullopt;
  return found;
}

// The body is parsed and checked before anything is created, so a refused one leaves no account
// behind. The store gets the token's hash; the token itself goes only into the answer.
Api::Response Api::Accounts(const Request& request) {
  const NewAccount body = NewAccount::Parse(request.body);
  CheckDevice(body.device);
  const std::string token = Tokens::NewToken();
  const std::int64_t account = store_.CreateAccount(Tokens::HashHex(token), body.device);
  return Answer(201, AccountGranted{account, token}.ToJson());
}

Api::Response Api::Pairing(const Request& request) {
  const auto device = Authenticate(request);
  if (!device) return Unauthorized();
  const std::int64_t now = EpochSeconds();
  // Draws a new code when the store does not take the last one, and gives up after five.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::array<std::uint8_t, PairingCodes::kLength> random{};
    Tokens::Random({reinterpret_cast<unsigned char*>(random.data()), random.size()});
    const std::string code = PairingCodes::FromRandom(random);
    // The hash is of the normalised form, "ABCD2345" for a shown "ABCD-2345", because Claim hashes
    // what Normalize returns. A hash of the dashed form would never match.
    if (store_.AddPairing(device->account, Tokens::HashHex(*PairingCodes::Normalize(code)), now + PairingCodes::kPairingSeconds, now))
      return Answer(201, PairingCode{code, PairingCodes::kPairingSeconds}.ToJson());
  }
  throw StoreError("no free pairing code after five draws");
}

Api::Response Api::Claim(const Request& request) {
  const auto now = ClaimLimiter::Clock::now();
  // Asked before the body is parsed, so a blocked address costs no query to the store.
  if (claims_.Blocked(request.client, now)) {
    Response r = Error(429, "too many wrong codes from this address; try again in a few minutes");
    r.headers.emplace_back("Retry-After", "600");
    return r;
  }
  const PairingClaim body = PairingClaim::Parse(request.body);
  CheckDevice(body.device);
  const std::optional<std::string> code = PairingCodes::Normalize(body.code);
  std::optional<std::int64_t> account;
  std::string token;
  // Text that cannot be a code skips the store but still counts as a miss below. A body that does
  // not parse has thrown by then and is not counted.
  if (code) {
    // The token is drawn before the code is known to be good, as the store takes its hash in the
    // same call that claims the code.
    token = Tokens::NewToken();
    account = store_.ClaimPairing(Tokens::HashHex(*code), EpochSeconds(), Tokens::HashHex(token), body.device);
  }
  if (!account) {
    claims_.Failed(request.client, now);
    return Error(404, "that code is unknown, used or expired");
  }
  return Answer(201, AccountGranted{*account, token}.ToJson());
}

Api::Response Api::GetSave(const Request& request) { return SaveOf(Authenticate(request)); }

Api::Response Api::SaveOf(const std::optional<Store::Device>& device) {
  // QuickSave answers for an empty device, so the dereference below it always has one.
  if (std::optional<Response> quick = QuickSave(device)) return *quick;
  return SaveFrom(*device, store_.Revision(device->account, device->head));
}

// The order matters: the device must exist before its head is read, and an account without a save
// is answered before the cache is asked. The cache is asked for the head just read with the token,
// not merely for the account.
std::optional<Api::Response> Api::QuickSave(const std::optional<Store::Device>& device) {
  if (!device) return Unauthorized();
  if (device->head == kNoRevision) return Error(404, "this account has no save yet");
  if (SaveCache::Body body = cache_.Find(device->account, device->head)) return Answer(200, *body);
  return std::nullopt;
}

Api::Response Api::SaveFrom(const Store::Device& device, std::optional<SaveBody> head) {
  // The head as the token was read; should a PUT elsewhere have dropped it from the kept ones
  // since, the newer head.
  if (!head) head = store_.Head(device.account);
  if (!head) return Error(404, "this account has no save yet");
  std::string body = head->ToJson();
  // Kept under the revision actually read, which may be newer than device.head after the fallback.
  cache_.Keep(device.account, head->revision, body);
  return Answer(200, std::move(body));
}

Api::Response Api::PutSave(const Request& request) {
  const auto device = Authenticate(request);
  if (!device) return Unauthorized();
  const SavePut body = SavePut::Parse(request.body);
  CheckDevice(body.device);
  SaveBody save;
  try {
    // Making the summary decodes the whole text, so this is also the check that keeps a text the
    // game refuses out of the store.
    save.summary = SaveSummary::Of(body.text);
  } catch (const services::SaveTextError& e) {
    return Error(400, std::string("the game would refuse this save text: ") + e.what());
  }
  save.text = body.text;
  save.device = body.device;
  save.savedAt = UtcNow();
  // With the head at 7, base 7 is accepted as revision 8, while base 6 gets a 409 that carries
  // revision 7.
  const Store::PutResult result = store_.Put(device->account, body.base, save);
  if (result.accepted) {
    // The number is known only after the store accepts, and it must be set before ToJson or the
    // cached body would say revision 0. The next GET of this head can then do without reading the
    // text.
    save.revision = result.revision;
    cache_.Keep(device->account, result.revision, save.ToJson());
    return Answer(200, SaveAccepted{result.revision}.ToJson());
  }
  if (result.head) return Answer(409, result.head->ToJson());
  return Error(409, "the account has no save yet; the first save has base " + std::to_string(kNoRevision));
}

Api::Response Api::History(const Request& request) {
  const auto device = Authenticate(request);
  if (!device) return Unauthorized();
  return Answer(200, sync::History{store_.History(device->account)}.ToJson());
}

Api::Response Api::GetRevision(const Request& request, std::string_view text) {
  const auto device = Authenticate(request);
  if (!device) return Unauthorized();
  std::int64_t revision = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), revision);
  // from_chars stops at the first character that is not a digit, so "12x" fails the end check; an
  // empty text or an overflowing number sets ec, and "-3" parses but is not positive.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || revision <= 0)
    return Error(404, "there is no such revision");
  const std::optional<SaveBody> save = store_.Revision(device->account, revision);
  if (!save) return Error(404, "that revision is not kept");
  return Answer(200, save->ToJson());
}

Api::Response Api::DeleteAccount(const Request& request) {
  const auto device = Authenticate(request);
  if (!device) return Unauthorized();
  store_.DeleteAccount(device->account);
  // After the store: if the delete throws, the account still has its cached body.
  cache_.Forget(device->account);
  Response r = Answer(204, "");
  // A 204 has no body, so the default JSON type is taken off.
  r.contentType.clear();
  return r;
}

Api::Response Api::Health() {
  // A Ping that throws StoreUnavailable becomes a 503 in Guarded; "ok" is reached only when it
  // returns.
  store_.Ping();
  return Answer(200, R"({"status":"ok"})");
}

Api::Response Api::MetricsText() {
  std::int64_t saves = 0;
  bool answered = true;
  try {
    saves = store_.SavesStored();
  } catch (const StoreUnavailable&) {
    answered = false;
  }
  Response r = Answer(200, metrics_.Text(saves, answered));
  r.contentType = "text/plain; version=0.0.4; charset=utf-8";
  return r;
}

Api::Response Api::Site(const Request& request, std::string_view path) {
  std::optional<SiteFiles::File> file = site_.Find(request.target, request.acceptEncoding);
  Response r;
  // Set before the lookup, so a file that is not found is counted under "site" as well.
  r.route = "site";
  if (!file) {
    r.status = 404;
    r.body = "Not found\n";
    r.contentType = "text/plain; charset=utf-8";
    return r;
  }
  (void)path;
  r.body = std::move(file->body);
  r.contentType = std::move(file->contentType);
  // A cache between must keep the coded and the plain answer apart.
  r.headers.emplace_back("Vary", "Accept-Encoding");
  if (!file->contentEncoding.empty()) r.headers.emplace_back("Content-Encoding", file->contentEncoding);
  return r;
}

}  // namespace longhaul::sync
