#pragma once

#include <functional>
#include <string>

namespace longhaul::sync {

struct HttpRequest {
  std::string method;  // "GET", "POST", "PUT", "DELETE"
  std::string url;     // the server's address and the route
  std::string body;    // JSON, or empty
  std::string bearer;  // the device's token, or empty; a transport never logs it
};

struct HttpResponse {
  // 0: no answer came (the server is down, the address is wrong, the wait ran out); `error`
  // says which, in words for the log and the status line.
  int status = 0;
  std::string body;
  std::string error;
};

// The one thing about sync that belongs to the platform: sending a request and hearing its
// answer. The desktop sends on a thread of its own, the page through the browser's fetch; the
// game's thread is never held up by the network, except where a front chooses to wait (the
// console, the last second of a close).
class Transport {
 public:
  using Done = std::function<void(HttpResponse)>;
  virtual ~Transport() = default;
  // Starts the request. `done` runs later, inside Poll, on the game's thread; never inside Send.
  virtual void Send(HttpRequest request, Done done) = 0;
  // Runs the continuations of the requests that have finished since the last call.
  virtual void Poll() = 0;
  // Blocks up to `seconds` for a request to finish; false when none did. A transport that
  // cannot block (the page) returns false at once.
  virtual bool Wait(double seconds) = 0;
  // Requests sent whose continuations have not run yet.
  virtual int pending() const = 0;
  // False for a transport whose answers only come when the game's thread is given back (the
  // page's): nothing may wait for them.
  virtual bool CanWait() const { return true; }
};

}  // namespace longhaul::sync
