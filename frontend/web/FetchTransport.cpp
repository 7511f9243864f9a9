/*
 * Numbers each request and keeps its callback in `sent_` until the page answers by that number;
 * the answer then waits in `answered_` for Poll.
 */
#include "frontend/web/FetchTransport.h"

#include "engine/SizeOptimised.h"
#include "frontend/web/WebApp.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::frontend::web {

void FetchTransport::Send(sync::HttpRequest request, Transport::Done done) {
  const int id = nextId_++;
  sent_.emplace(id, std::move(done));
  page_.Fetch(id, request.method, request.url, request.body, request.bearer);
}

void FetchTransport::Answered(int id, sync::HttpResponse response) {
  auto it = sent_.find(id);
  if (it == sent_.end()) return;
  answered_.emplace_back(std::move(response), std::move(it->second));
  sent_.erase(it);
}

void FetchTransport::Poll() {
  while (!answered_.empty()) {
    auto [response, done] = std::move(answered_.front());
    // Off the queue before its callback runs, so a callback that polls again cannot meet the same
    // answer twice.
    answered_.pop_front();
    if (done) done(std::move(response));
  }
}

}  // namespace longhaul::frontend::web

LONGHAUL_SIZE_OPTIMISED_END
