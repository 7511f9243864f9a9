#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sync/service/ClaimLimiter.h"
#include "sync/service/Metrics.h"
#include "sync/service/SaveCache.h"
#include "sync/service/SiteFiles.h"
#include "sync/service/Store.h"

namespace longhaul::sync {

// The routes of the protocol (sync/protocol/Messages.h) and the site, apart from the transport:
// a request's parts in, an answer out. An answer never carries a token other than the one it
// grants, a file path, SQL or a stack; what went wrong inside goes to the error log (stderr).
class Api {
 public:
  Api(Store& store, const SiteFiles& site, Metrics& metrics) : store_(store), site_(site), metrics_(metrics) {}

  struct Request {
    std::string_view method;
    std::string_view target;
    std::string_view authorization;
    std::string_view acceptEncoding;
    std::string_view body;
    std::string client;  // the peer's address, for the claim limit
  };
  struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string route;  // the route's pattern, for the log and the metrics
  };

  Response Handle(const Request& request);

  // As Handle, but a GET of the head reads the store through the loop's reads when there are
  // some (see Store::ReadsOn), so the loop's thread serves other connections while the database
  // answers. answer is called on that thread, at once or later; the request's text need not
  // outlive this call.
  using Reply = std::function<void(Response)>;
  void Handle(const Request& request, LoopReads* reads, Reply answer);
  std::unique_ptr<LoopReads> ReadsOn(boost::asio::io_context& loop) { return store_.ReadsOn(loop); }

  // Counts an answer written in the metrics.
  void Answered(const Response& response, std::chrono::steady_clock::duration took) {
    metrics_.Record(response.route, response.status, std::chrono::duration<double>(took).count());
  }

  // The answer to a request the transport could not read at all.
  static Response Refused(int status, std::string message);

 private:
  // Runs a route, turning what it throws into the answer that says so.
  template <typename Run>
  Response Guarded(Run run);
  Response Route(const Request& request, std::string_view path);
  std::optional<Store::Device> Authenticate(const Request& request);
  static std::optional<Store::Device> SameToken(std::optional<Store::Device> found, const std::string& hash);
  Response Accounts(const Request& request);
  Response Pairing(const Request& request);
  Response Claim(const Request& request);
  Response GetSave(const Request& request);
  Response SaveOf(const std::optional<Store::Device>& device);
  // The answer when no save text must come from the store (the token refused, no save yet, the
  // body at hand), else nullopt.
  std::optional<Response> QuickSave(const std::optional<Store::Device>& device);
  // The answer from the head's revision as read (nullopt: dropped since the token was read).
  Response SaveFrom(const Store::Device& device, std::optional<SaveBody> head);
  Response PutSave(const Request& request);
  Response History(const Request& request);
  Response GetRevision(const Request& request, std::string_view revision);
  Response DeleteAccount(const Request& request);
  Response Health();
  Response MetricsText();
  Response Site(const Request& request, std::string_view path);
  void StoreAnswered();
  void StoreAway(const std::string& why);

  Store& store_;
  const SiteFiles& site_;
  Metrics& metrics_;
  ClaimLimiter claims_;
  SaveCache cache_;
  std::atomic<bool> away_{false};
};

}  // namespace longhaul::sync
