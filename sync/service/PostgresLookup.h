#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "sync/service/Store.h"

namespace longhaul::sync {

// TokenLookup on PostgreSQL for one event loop. The loop keeps connections of its own and talks
// to them without blocking (libpq's asynchronous calls, woken by the socket's readiness on the
// loop), each with at most one statement out. Lookups that arrive together (in one turn of the
// loop, or while every connection waits for an answer) go to the database as one prepared
// statement over all their token hashes, and each takes its own row from the answer: under load
// the database answers a batch of devices for the price of one round trip. A lookup never joins
// a statement sent before it arrived, so it sees every commit made before it was asked.
//
// A connection is made when a lookup finds none (at most kConnections); one the server dropped
// fails its batch over to a fresh connection once, then answers StoreUnavailable. While the
// database cannot be reached, lookups fail at once, and a connection is tried again at most every
// kRetryAfter. Destroy it only after its loop has stopped running.
class PostgresLookup final : public TokenLookup {
 public:
  static constexpr std::size_t kConnections = 2;
  static constexpr std::size_t kMaxBatch = 256;
  static constexpr std::chrono::milliseconds kRetryAfter{250};
  static constexpr std::chrono::seconds kConnectTimeout{3};
  // Beyond the statement timeout the connection sets, so the server speaks first.
  static constexpr std::chrono::seconds kAnswerTimeout{12};

  PostgresLookup(boost::asio::io_context& loop, std::string url);
  ~PostgresLookup() override;
  PostgresLookup(const PostgresLookup&) = delete;
  PostgresLookup& operator=(const PostgresLookup&) = delete;

  void Find(std::string tokenHash, Done done) override;

  class Link;

 private:
  struct Waiting {
    std::string hash;
    Done done;
    bool retried = false;
  };

  void Schedule();
  void Flush();
  // The batch of a connection that stopped: each lookup goes round once more when the
  // connection was lost (a dropped idle connection is found only by using it), else fails.
  void Failed(std::vector<Waiting> batch, const std::exception_ptr& why, bool lost);
  void ConnectFailed(std::string why);

  boost::asio::io_context& loop_;
  std::string url_;
  std::deque<Waiting> waiting_;
  std::vector<std::shared_ptr<Link>> links_;
  bool flushPosted_ = false;
  std::string lastFailure_ = "postgresql: no connection";
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace longhaul::sync
