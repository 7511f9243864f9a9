#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "sync/service/Api.h"

namespace longhaul::sync {

// The HTTP/1.1 transport on Boost.Beast: a fixed number of threads run every connection
// asynchronously, so a slow client costs a socket and a timer, never a thread. A request must
// arrive whole within the request timeout (a client sending a byte a second is cut off), an idle
// kept-alive connection closes after the same time, a body above kMaxBodyBytes is answered 413
// unread, headers above kMaxHeaderBytes 431. Above the connection limit new connections are
// closed at once. Each answered request writes one line to the log: method, path (without its
// query), status and milliseconds.
class HttpServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    unsigned short port = 8787;  // 0: any free port
    int threads = 4;
    std::size_t maxConnections = 1024;
    std::chrono::milliseconds requestTimeout{10000};
    std::FILE* log = stdout;  // nullptr: no request log
  };
  static constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

  HttpServer(Api& api, Options options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The port it listens on (the one drawn when Options::port was 0). Throws
  // std::runtime_error when it cannot listen.
  unsigned short Listen();
  // Serves until TERM or INT (or Stop), then stops taking connections, lets the requests being
  // answered finish (for at most a few seconds) and returns.
  void Run();
  void Stop();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace longhaul::sync
