#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sync/service/Store.h"

namespace longhaul::sync {

// LoopReads on PostgreSQL for one event loop. The loop keeps connections of its own and talks
// to them without blocking (libpq's asynchronous calls, woken by the socket's readiness on the
// loop), each with at most one statement out. Token lookups that arrive together (in one turn of
// the loop, or while every connection waits for an answer) go to the database as one prepared
// statement over all their token hashes, and each takes its own row from the answer: under load
// the database answers a batch of devices for the price of one round trip. A read never joins a
// statement sent before it was asked for, so it sees every commit made before then. A save's
// text (asked for only when no copy of it is at hand) goes alone.
//
// A connection is made when a read finds none (at most kConnections); one the server closes
// while idle is let go at once, and one that fails under a statement hands it to a fresh
// connection once, then answers StoreUnavailable. While the database cannot be reached, reads
// fail at once, and a connection is tried again at most every kRetryAfter. Destroy it only after
// its loop has stopped running.
class PostgresReads final : public LoopReads {
 public:
  static constexpr std::size_t kConnections = 2;
  static constexpr std::size_t kMaxBatch = 256;
  static constexpr std::chrono::milliseconds kRetryAfter{250};
  static constexpr std::chrono::seconds kConnectTimeout{3};
  // Beyond the statement timeout the connection sets, so the server speaks first.
  static constexpr std::chrono::seconds kAnswerTimeout{12};

  PostgresReads(boost::asio::io_context& loop, std::string url);
  ~PostgresReads() override;
  PostgresReads(const PostgresReads&) = delete;
  PostgresReads& operator=(const PostgresReads&) = delete;

  void FindToken(std::string tokenHash, FoundToken done) override;
  void Revision(std::int64_t account, std::int64_t revision, FoundSave done) override;

  class Link;

 private:
  struct Waiting {
    std::string hash;
    FoundToken done;
    bool retried = false;
  };
  struct Fetch {
    std::int64_t account = 0;
    std::int64_t revision = 0;
    FoundSave done;
    bool retried = false;
  };

  void Schedule();
  void Flush();
  // What a connection that stopped carried: each read goes round once more when the connection
  // was lost (a server gone between two statements is found only by the next), else fails.
  void Failed(std::vector<Waiting> batch, std::optional<Fetch> fetch, const std::exception_ptr& why, bool lost);
  void ConnectFailed(std::string why);

  boost::asio::io_context& loop_;
  std::string url_;
  std::deque<Waiting> waiting_;
  std::deque<Fetch> fetches_;
  std::vector<std::shared_ptr<Link>> links_;
  bool flushPosted_ = false;
  std::string lastFailure_ = "postgresql: no connection";
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace longhaul::sync
