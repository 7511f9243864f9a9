/*
 * Passes requests to a worker thread and answers back through two queues under one mutex. Send
 * queues a job and wakes the worker, Run performs jobs one at a time with the lock released, and
 * Poll runs the continuations on the thread that calls it. The destructor's stop flag ends both an
 * idle wait and a transfer under way, so the join is not held up until the request's time limit.
 */
#include "sync/desktop/CurlTransport.h"

#include <chrono>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace longhaul::sync {

namespace {

struct Reading {
  std::string body;
  bool tooLong = false;
};

// Returning fewer bytes than were handed over makes curl fail the transfer, so an oversized body
// stops at the piece that would pass the limit. The flag tells Perform why it failed.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reading = static_cast<Reading*>(user);
  const std::size_t n = size * count;
  if (reading->body.size() + n > CurlTransport::kMaxAnswerBytes) {
    reading->tooLong = true;
    return 0;  // ends the transfer
  }
  reading->body.append(data, n);
  return n;
}

// A nonzero return aborts the transfer. curl also calls this while no data moves, so a silent
// server does not hide the stop flag.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlTransport::CurlTransport(Limits limits) : limits_(limits) {
  GlobalInit();
  worker_ = std::thread([this] { Run(); });
}

CurlTransport::~CurlTransport() {
  {
    // The flag is atomic for Progress, yet it is set under the mutex: otherwise the worker could
    // test its condition, miss the notification and sleep on while join waits.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  work_.notify_all();
  worker_.join();
}

void CurlTransport::Send(HttpRequest request, Done done) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(std::move(request), std::move(done));
    ++pending_;
  }
  work_.notify_one();
}

void CurlTransport::Poll() {
  std::deque<std::pair<HttpResponse, Done>> ready;
  {
    std::lock_guard lock(mutex_);
    // Continuations run without the lock, so one may call Send. Answers that arrive meanwhile wait
    // for the next Poll.
    ready.swap(answers_);
  }
  for (auto& [response, done] : ready) {
    {
      std::lock_guard lock(mutex_);
      // Counted down before the continuation runs, so one that asks pending() does not count
      // itself.
      --pending_;
    }
    if (done) done(std::move(response));
  }
}

// True at once when an answer is already queued. It runs no continuation: the caller still has to
// Poll.
bool CurlTransport::Wait(double seconds) {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !answers_.empty(); });
}

int CurlTransport::pending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

void CurlTransport::Run() {
  for (;;) {
    std::pair<HttpRequest, Done> job;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    HttpResponse response = Perform(job.first);
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      answers_.emplace_back(std::move(response), std::move(job.second));
    }
    finished_.notify_all();
  }
}

HttpResponse CurlTransport::Perform(const HttpRequest& request) {
  HttpResponse out;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    out.error = "the network library could not start a request";
    return out;
  }
  CURL* h = curl.get();
  Reading reading;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Accept: application/json");
  std::string authorization;
  if (!request.bearer.empty()) {
    authorization = "Authorization: Bearer " + request.bearer;
    headers = curl_slist_append(headers, authorization.c_str());
  }
  // curl keeps the pointer, not a copy, so the list has to live until the transfer is over.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  // Only the web's own schemes, and no redirect: the address the player set is the one spoken to.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Without this curl may use signals to time out name lookups, which does not suit a program with
  // several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectSeconds * 1000));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.totalSeconds * 1000));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method != "GET" && request.method != "DELETE") {
    // The body is not copied either; `request` outlives the transfer. The explicit size lets an
    // empty body through as zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reading);
  // curl calls the progress function only when this is 0.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &stopping_);
  const CURLcode code = curl_easy_perform(h);
  // Tested before `code`, because Collect's refusal also shows up there, as a plain write error.
  if (reading.tooLong) {
    out.error = "the server's answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes";
    return out;
  }
  if (code != CURLE_OK) {
    // curl's own words name the failure (refused, timed out, unknown host) and never the token.
    out.error = curl_easy_strerror(code);
    return out;
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error such as 409 is still an answer, with its status and body; the failures above
  // leave status at 0.
  out.status = static_cast<int>(status);
  out.body = std::move(reading.body);
  return out;
}

}  // namespace longhaul::sync
