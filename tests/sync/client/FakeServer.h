#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "sync/client/Transport.h"

namespace longhaul::sync::testing {

// The protocol's rule in a few lines, in memory: one account's head, the base compare, the
// pairing codes. Enough to drive the client's decisions; the real service is tested elsewhere.
class FakeServer {
 public:
  enum class Mode { Up, Down, Failing };  // Failing: every route answers 500
  Mode mode = Mode::Up;

  std::int64_t head = 0;
  std::string text, device;
  int puts = 0;

  // A token another server granted, as one database behind two processes would know it.
  void Trust(const std::string& token) { tokens_[token] = true; }

  HttpResponse Answer(const HttpRequest& r) {
    using nlohmann::json;
    if (mode == Mode::Down) return {0, {}, "Could not connect to server"};
    if (mode == Mode::Failing) return {500, R"({"error":"the store is away"})", {}};
    const std::string route = r.url.substr(r.url.find("/v1/"));
    const json body = r.body.empty() ? json::object() : json::parse(r.body);
    if (r.method == "POST" && route == "/v1/accounts") return Grant();
    if (r.method == "POST" && route == "/v1/pairing/claim") {
      if (!codes_.erase(body.at("code").get<std::string>())) return {404, R"({"error":"no such code"})", {}};
      return Grant();
    }
    if (!tokens_.count(r.bearer)) return {401, R"({"error":"who are you"})", {}};
    if (r.method == "POST" && route == "/v1/pairing") {
      const std::string code = "ABCD-" + std::to_string(2345 + static_cast<int>(codes_.size()));
      codes_[code] = true;
      return {201, json{{"code", code}, {"expires_in", 600}}.dump(), {}};
    }
    if (r.method == "GET" && route == "/v1/save") {
      if (head == 0) return {404, R"({"error":"no save yet"})", {}};
      return {200, Head(), {}};
    }
    if (r.method == "PUT" && route == "/v1/save") {
      ++puts;
      if (body.at("base").get<std::int64_t>() != head) return {409, Head(), {}};
      ++head;
      text = body.at("text").get<std::string>();
      device = body.at("device").get<std::string>();
      return {200, json{{"revision", head}}.dump(), {}};
    }
    return {404, R"({"error":"no such route"})", {}};
  }

 private:
  HttpResponse Grant() {
    const std::string token = "token-" + std::to_string(tokens_.size() + 1) + "-0123456789abcdef";
    tokens_[token] = true;
    return {201, nlohmann::json{{"account", 7}, {"token", token}}.dump(), {}};
  }
  std::string Head() const {
    return nlohmann::json{{"revision", head},
                          {"text", text},
                          {"device", device},
                          {"saved_at", "2027-01-04T03:47:17Z"},
                          {"summary", {{"road_metres", 1200.0}, {"money", 50.0}, {"ship_kilometres", 0.0}, {"clicker_level", 1}}}}
        .dump();
  }
  std::map<std::string, bool> tokens_, codes_;
};

// Answers in a later Poll, as a network does; `hold` keeps answers back to model a request
// under way while frames run.
class FakeTransport : public Transport {
 public:
  explicit FakeTransport(FakeServer& server) : server_(server) {}
  bool hold = false;
  int sent = 0;
  std::string lastBearer;

  void Send(HttpRequest request, Done done) override {
    ++sent;
    lastBearer = request.bearer;
    queue_.emplace_back(std::move(request), std::move(done));
  }
  void Poll() override {
    while (!hold && !queue_.empty()) {
      auto [request, done] = std::move(queue_.front());
      queue_.pop_front();
      done(server_.Answer(request));
    }
  }
  bool Wait(double) override { return !queue_.empty(); }
  int pending() const override { return static_cast<int>(queue_.size()); }

 private:
  FakeServer& server_;
  std::deque<std::pair<HttpRequest, Done>> queue_;
};

}  // namespace longhaul::sync::testing
