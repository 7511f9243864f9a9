#pragma once

#include <deque>
#include <map>
#include <utility>

#include "sync/client/Transport.h"

namespace longhaul::frontend::web {

class Page;

// The page's transport: each request goes to the browser's fetch, and its answer comes back
// through Answered when the page's script has it, to be run at the next frame's Poll. Nothing can
// wait for it: the answer arrives only once the game's thread is given back to the browser.
class FetchTransport : public sync::Transport {
 public:
  explicit FetchTransport(Page& page) : page_(page) {}

  void Send(sync::HttpRequest request, Done done) override;
  void Poll() override;
  bool Wait(double) override { return false; }
  int pending() const override { return static_cast<int>(sent_.size() + answered_.size()); }
  bool CanWait() const override { return false; }

  // The page's answer to request `id`; an id it does not know (a page reloaded mid-request) is
  // dropped.
  void Answered(int id, sync::HttpResponse response);

 private:
  Page& page_;
  int nextId_ = 1;
  std::map<int, Transport::Done> sent_;
  std::deque<std::pair<sync::HttpResponse, Transport::Done>> answered_;
};

}  // namespace longhaul::frontend::web
