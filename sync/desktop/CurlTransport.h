#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "sync/client/Transport.h"

namespace longhaul::sync {

// The desktop's transport: libcurl on a thread of its own, one request after another, so the
// game's thread only hands requests over and picks the answers up.
class CurlTransport : public Transport {
 public:
  struct Limits {
    double connectSeconds = 3;
    double totalSeconds = 10;  // a server that hangs is given up on after this
  };
  static constexpr std::size_t kMaxAnswerBytes = 1 << 20;

  explicit CurlTransport(Limits limits);
  CurlTransport() : CurlTransport(Limits{}) {}
  // Gives up on the request under way and on those waiting, without running their continuations.
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void Send(HttpRequest request, Done done) override;
  void Poll() override;
  bool Wait(double seconds) override;
  int pending() const override;

 private:
  void Run();
  HttpResponse Perform(const HttpRequest& request);

  Limits limits_;
  mutable std::mutex mutex_;
  std::condition_variable work_, finished_;
  std::deque<std::pair<HttpRequest, Done>> queue_;
  std::deque<std::pair<HttpResponse, Done>> answers_;
  int pending_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace longhaul::sync
