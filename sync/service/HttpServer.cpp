#include "sync/service/HttpServer.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace longhaul::sync {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A path fit for the log: the query is dropped (it is where a careless client would put a
// secret), anything but printable ASCII is shown as '?', and a long path is cut.
std::string LoggedPath(std::string_view target) {
  target = target.substr(0, target.find('?'));
  std::string out;
  for (char c : target.substr(0, 120)) out += (c > 0x20 && c < 0x7f) ? c : '?';
  if (target.size() > 120) out += "...";
  return out.empty() ? "-" : out;
}

std::string_view Std(beast::string_view s) { return {s.data(), s.size()}; }

std::string LoggedMethod(std::string_view method) {
  std::string out;
  for (char c : method.substr(0, 16)) out += (c >= 'A' && c <= 'Z') ? c : '?';
  return out.empty() ? "-" : out;
}

}  // namespace

class HttpServer::Impl {
 public:
  Impl(Api& api, Options options)
      : api_(api), options_(std::move(options)), io_(1), acceptor_(io_), signals_(io_, SIGTERM, SIGINT) {
    for (int i = 0; i < options_.threads; ++i) {
      workers_.push_back(std::make_unique<asio::io_context>(1));
      guards_.emplace_back(workers_.back()->get_executor());
      reads_.push_back(api_.ReadsOn(*workers_.back()));
    }
  }

  Api& api_;
  Options options_;
  // Before the loop, which destroys the sessions it still holds (and they count down here).
  std::atomic<std::size_t> connections_{0};
  std::atomic<std::size_t> busy_{0};  // connections between a request read and its answer written
  std::atomic<bool> stopping_{false};
  std::mutex logMutex_;
  // Each connection lives on one worker loop with a thread of its own, so no two threads ever
  // contend for a connection. The workers outlive the accepting loop, whose last pending accept
  // holds a socket of one of them.
  std::vector<std::unique_ptr<asio::io_context>> workers_;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
  // Each worker's reads of the store (none on a store that answers in memory), gone before the
  // worker loops they wait on.
  std::vector<std::unique_ptr<LoopReads>> reads_;
  // The accepting loop and the signals, on the calling thread.
  asio::io_context io_;
  tcp::acceptor acceptor_;
  asio::signal_set signals_;
  std::size_t next_ = 0;

  void Log(std::string_view method, std::string_view target, int status, std::chrono::steady_clock::duration took) {
    if (!options_.log) return;
    char line[256];
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    const int n = std::snprintf(line, sizeof line, "%s %s %d %.2fms\n", LoggedMethod(method).c_str(), LoggedPath(target).c_str(),
                                status, ms);
    std::lock_guard lock(logMutex_);
    std::fwrite(line, 1, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)), options_.log);
    std::fflush(options_.log);
  }

  void Accept();
  void BeginStop();
};

namespace {

// A connection's socket and stream are bound to their worker loop's own executor type rather
// than the polymorphic one: every read, write and timer passes it on.
using WorkerExecutor = asio::io_context::executor_type;
using WorkerSocket = asio::basic_stream_socket<tcp, WorkerExecutor>;
using WorkerStream = beast::basic_stream<tcp, WorkerExecutor>;

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpServer::Impl& server, LoopReads* reads, WorkerSocket socket)
      : server_(server), reads_(reads), stream_(std::move(socket)) {
    boost::system::error_code ec;
    const auto endpoint = stream_.socket().remote_endpoint(ec);
    if (!ec) client_ = endpoint.address().to_string();
  }
  ~Session() { --server_.connections_; }

  void Start() { Read(); }
  auto Executor() { return stream_.get_executor(); }

 private:
  void Read() {
    if (server_.stopping_) return Close();
    parser_.emplace();
    parser_->body_limit(kMaxBodyBytes);
    parser_->header_limit(HttpServer::kMaxHeaderBytes);
    // One deadline for the whole request: trickling bytes does not renew it.
    stream_.expires_after(server_.options_.requestTimeout);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    const auto started = std::chrono::steady_clock::now();
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset || ec == asio::error::eof) {
      return Close();
    }
    if (ec) {
      // What could not be read as a request gets a short answer and the connection ends.
      int status = 400;
      std::string message = "the request could not be read";
      if (ec == http::error::body_limit) {
        status = 413;
        message = "the body is larger than 64 KiB";
      } else if (ec == http::error::header_limit) {
        status = 431;
        message = "the headers are too large";
      } else if (ec == http::error::partial_message || ec.category() != http::make_error_code(http::error::bad_target).category()) {
        return Close();  // the client went away mid-request
      }
      const Api::Response refused = Api::Refused(status, message);
      std::string_view method, target;
      if (parser_->is_header_done()) {
        method = Std(parser_->get().method_string());
        target = Std(parser_->get().target());
      }
      Respond(refused, false, http::verb::unknown, parser_->get().version(), started, std::string(method), std::string(target));
      return;
    }
    ++server_.busy_;
    busyHeld_ = true;
    const auto& request = parser_->get();
    Api::Request in;
    in.method = Std(request.method_string());
    in.target = Std(request.target());
    in.authorization = Std(request[http::field::authorization]);
    in.acceptEncoding = Std(request[http::field::accept_encoding]);
    in.body = request.body();
    in.client = client_;
    server_.api_.Handle(in, reads_, [self = shared_from_this(), started](Api::Response out) {
      // The parser holds the request until the answer is written.
      const auto& asked = self->parser_->get();
      self->Respond(std::move(out), asked.keep_alive() && !self->server_.stopping_, asked.method(), asked.version(), started,
                    std::string(asked.method_string()), std::string(asked.target()));
    });
  }

  void Respond(Api::Response out, bool keepAlive, http::verb method, unsigned version,
               std::chrono::steady_clock::time_point started, std::string loggedMethod, std::string loggedTarget) {
    response_ = {};
    response_.result(static_cast<unsigned>(out.status));
    response_.version(version == 10 ? 10 : 11);
    if (!out.contentType.empty()) response_.set(http::field::content_type, out.contentType);
    response_.set(http::field::cache_control, out.route == "site" ? "no-cache" : "no-store");
    response_.set("X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : out.headers) response_.set(name, value);
    const std::size_t length = out.body.size();
    response_.body() = method == http::verb::head ? std::string() : std::move(out.body);
    response_.keep_alive(keepAlive);
    response_.prepare_payload();
    if (method == http::verb::head) response_.content_length(length);
    server_.Log(loggedMethod, loggedTarget, out.status, std::chrono::steady_clock::now() - started);
    server_.api_.Answered(out, std::chrono::steady_clock::now() - started);
    stream_.expires_after(server_.options_.requestTimeout);
    http::async_write(stream_, response_, beast::bind_front_handler(&Session::OnWrite, shared_from_this(), keepAlive));
  }

  void OnWrite(bool keepAlive, beast::error_code ec, std::size_t) {
    if (busyHeld_) {
      --server_.busy_;
      busyHeld_ = false;
    }
    if (ec || !keepAlive) return Close();
    Read();
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(WorkerSocket::shutdown_send, ignored);
    stream_.close();
  }

  HttpServer::Impl& server_;
  LoopReads* reads_;
  WorkerStream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  std::string client_;
  bool busyHeld_ = false;
};

}  // namespace

void HttpServer::Impl::Accept() {
  const std::size_t index = next_++ % workers_.size();
  acceptor_.async_accept(*workers_[index], [this, index](beast::error_code ec, WorkerSocket socket) {
    if (ec) {
      if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
      // Out of descriptors and the like: wait a little rather than spin.
      auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(50));
      timer->async_wait([this, timer](beast::error_code) { Accept(); });
      return;
    }
    if (++connections_ > options_.maxConnections || stopping_) {
      --connections_;
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      auto session = std::make_shared<Session>(*this, reads_[index].get(), std::move(socket));
      asio::post(session->Executor(), [session] { session->Start(); });
    }
    Accept();
  });
}

void HttpServer::Impl::BeginStop() {
  if (stopping_.exchange(true)) return;
  beast::error_code ignored;
  acceptor_.close(ignored);
  signals_.cancel(ignored);
  // Requests being answered finish; idle connections are dropped with the loop.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto timer = std::make_shared<asio::steady_timer>(io_);
  auto check = std::make_shared<std::function<void()>>();
  *check = [this, timer, check, deadline] {
    if (busy_ == 0 || std::chrono::steady_clock::now() >= deadline) {
      io_.stop();
      for (auto& worker : workers_) worker->stop();
      *check = nullptr;  // ends the cycle that holds the function
      return;
    }
    timer->expires_after(std::chrono::milliseconds(20));
    timer->async_wait([check](beast::error_code) {
      if (*check) (*check)();
    });
  };
  (*check)();
}

HttpServer::HttpServer(Api& api, Options options) : impl_(std::make_unique<Impl>(api, std::move(options))) {}
HttpServer::~HttpServer() = default;

unsigned short HttpServer::Listen() {
  Impl& s = *impl_;
  beast::error_code ec;
  const auto address = asio::ip::make_address(s.options_.host, ec);
  if (ec) throw std::runtime_error("cannot listen on " + s.options_.host + ": not an IP address");
  const tcp::endpoint endpoint(address, s.options_.port);
  s.acceptor_.open(endpoint.protocol(), ec);
  if (!ec) s.acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor_.bind(endpoint, ec);
  if (!ec) s.acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen on " + s.options_.host + ":" + std::to_string(s.options_.port) + ": " + ec.message());
  return s.acceptor_.local_endpoint().port();
}

void HttpServer::Run() {
  Impl& s = *impl_;
  s.signals_.async_wait([&s](beast::error_code ec, int) {
    if (!ec) s.BeginStop();
  });
  s.Accept();
  std::vector<std::thread> threads;
  for (auto& worker : s.workers_) threads.emplace_back([&w = *worker] { w.run(); });
  s.io_.run();
  for (std::thread& t : threads) t.join();
}

void HttpServer::Stop() {
  asio::post(impl_->io_, [this] { impl_->BeginStop(); });
}

}  // namespace longhaul::sync
