#include "sync/service/PostgresReads.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "sync/service/PostgresStore.h"

namespace longhaul::sync {

namespace asio = boost::asio;

namespace {

// Only what a lookup answers, and the hash back to pair each row with its request. Both tables
// are reached through their primary keys.
const std::string& SetUpStatements() {
  static const std::string sql = std::string(
                                     "SET statement_timeout = 10000;"
                                     " PREPARE find_tokens (text[]) AS SELECT t.hash, t.account, a.head FROM tokens t"
                                     " JOIN accounts a ON a.id = t.account WHERE t.hash = ANY($1);"
                                     " PREPARE fetch_revision (bigint, bigint) AS ") +
                                 kPostgresRevision;
  return sql;
}

bool HexOnly(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A bigint in PostgreSQL's binary format: eight bytes, most significant first.
std::int64_t BigInt(const PGresult* r, int row, int column) {
  if (PQgetlength(r, row, column) != 8) throw StoreError("postgresql: a lookup answered an unexpected number");
  const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, column));
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | bytes[i];
  return static_cast<std::int64_t>(v);
}

std::string Trimmed(std::string message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

}  // namespace

// One connection of the loop, a small state machine: down, connecting (and setting itself up),
// ready, or busy with one statement. Its handlers hold it weakly and by generation, so a wake-up
// meant for a connection since dropped does nothing.
class PostgresReads::Link : public std::enable_shared_from_this<Link> {
 public:
  enum class State { down, connecting, ready, busy };

  explicit Link(PostgresReads& owner) : owner_(owner), socket_(owner.loop_), deadline_(owner.loop_) {}
  ~Link() { Drop(); }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  State state() const { return state_; }
  bool MayConnect(std::chrono::steady_clock::time_point now) const { return state_ == State::down && now >= retryAt_; }

  void Connect() {
    Drop();
    const char* keys[] = {"dbname", nullptr};
    const char* values[] = {owner_.url_.c_str(), nullptr};
    conn_ = PQconnectStartParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) return Lost(Message("postgresql: cannot connect: "));
    state_ = State::connecting;
    Arm(kConnectTimeout, "postgresql: cannot connect: no answer in time");
    Poll(PGRES_POLLING_WRITING);
  }

  void Send(std::vector<Waiting> batch) {
    batch_ = std::move(batch);
    Busy();
    // Each hash once, in an array literal: they are hex digits, which need no quoting.
    std::vector<std::string_view> hashes;
    hashes.reserve(batch_.size());
    for (const Waiting& w : batch_)
      if (HexOnly(w.hash)) hashes.push_back(w.hash);
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    std::string array = "{";
    array.reserve(2 + hashes.size() * 65);
    for (std::string_view h : hashes) {
      if (array.size() > 1) array += ',';
      array += h;
    }
    array += '}';
    const char* values[] = {array.c_str()};
    if (!PQsendQueryPrepared(conn_, "find_tokens", 1, values, nullptr, nullptr, 1)) return Lost(Message("postgresql: "));
    Arm(kAnswerTimeout, "postgresql: no answer in time", false);
    FlushOut();
  }

  void Send(Fetch fetch) {
    const std::string account = std::to_string(fetch.account), revision = std::to_string(fetch.revision);
    fetch_ = std::move(fetch);
    Busy();
    const char* values[] = {account.c_str(), revision.c_str()};
    if (!PQsendQueryPrepared(conn_, "fetch_revision", 2, values, nullptr, nullptr, 0)) return Lost(Message("postgresql: "));
    Arm(kAnswerTimeout, "postgresql: no answer in time", false);
    FlushOut();
  }

 private:
  void Busy() {
    state_ = State::busy;
    boost::system::error_code ignored;
    socket_.cancel(ignored);  // the idle watch
  }

  std::string Message(const char* prefix) const {
    return Trimmed(std::string(prefix) + (conn_ ? PQerrorMessage(conn_) : "out of memory"));
  }

  template <typename Then>
  auto Guarded(Then then) {
    return [weak = weak_from_this(), generation = generation_, then](const boost::system::error_code& ec) {
      const std::shared_ptr<Link> self = weak.lock();
      if (!self || self->generation_ != generation || ec == asio::error::operation_aborted) return;
      if (ec) return self->Lost("postgresql: the connection failed: " + ec.message());
      then(*self);
    };
  }

  // A server that does not answer in time is not asked again: the reads waiting fail.
  void Arm(std::chrono::steady_clock::duration after, std::string why, bool again = true) {
    deadline_.expires_after(after);
    deadline_.async_wait([weak = weak_from_this(), generation = generation_, why = std::move(why),
                          again](const boost::system::error_code& ec) {
      const std::shared_ptr<Link> self = weak.lock();
      if (ec || !self || self->generation_ != generation) return;
      self->Lost(why, again);
    });
  }

  // libpq may move to another socket while it connects (another address of the host), so the
  // loop watches whichever it holds now.
  void Watch() {
    boost::system::error_code ignored;
    if (socket_.is_open()) socket_.release();
    const int fd = PQsocket(conn_);
    if (fd >= 0) socket_.assign(fd, ignored);
  }

  void Poll(PostgresPollingStatusType status) {
    if (status == PGRES_POLLING_FAILED) return Lost(Message("postgresql: cannot connect: "));
    if (status == PGRES_POLLING_OK) return SetUp();
    Watch();
    if (!socket_.is_open()) return Lost("postgresql: cannot connect: no socket");
    socket_.async_wait(status == PGRES_POLLING_READING ? asio::posix::stream_descriptor::wait_read
                                                       : asio::posix::stream_descriptor::wait_write,
                       Guarded([](Link& self) { self.Poll(PQconnectPoll(self.conn_)); }));
  }

  void SetUp() {
    Watch();
    // What the server says between statements (its last words before a shutdown) is not for
    // the service's error log: the next statement on the connection finds out.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    if (!socket_.is_open() || PQsetnonblocking(conn_, 1) != 0 || !PQsendQuery(conn_, SetUpStatements().c_str()))
      return Lost(Message("postgresql: cannot set up a connection: "));
    FlushOut();
  }

  void FlushOut() {
    const int left = PQflush(conn_);
    if (left < 0) return Lost(Message("postgresql: "));
    if (left > 0) return socket_.async_wait(asio::posix::stream_descriptor::wait_write, Guarded([](Link& self) { self.FlushOut(); }));
    Drain();
  }

  void Drain() {
    while (!PQisBusy(conn_)) {
      PGresult* result = PQgetResult(conn_);
      if (!result) return Finished();
      results_.push_back(result);
    }
    socket_.async_wait(asio::posix::stream_descriptor::wait_read, Guarded([](Link& self) {
                         if (!PQconsumeInput(self.conn_)) return self.Lost(self.Message("postgresql: "));
                         self.Drain();
                       }));
  }

  void ClearResults() {
    for (PGresult* r : results_) PQclear(r);
    results_.clear();
  }

  // Every result of what was sent has come.
  void Finished() {
    deadline_.cancel();
    std::vector<PGresult*> results = std::exchange(results_, {});
    struct Clear {
      std::vector<PGresult*>& r;
      ~Clear() {
        for (PGresult* p : r) PQclear(p);
      }
    } clear{results};
    if (state_ == State::connecting) {
      for (PGresult* r : results)
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
          return Lost(Trimmed("postgresql: cannot set up a connection: " + std::string(PQresultErrorMessage(r))));
      Ready();
      return;
    }
    if (fetch_) return Fetched(results);
    std::vector<Waiting> batch = std::exchange(batch_, {});
    std::exception_ptr why = Refusal(results, 3);
    if (why) return owner_.Failed(std::move(batch), std::nullopt, why, false);
    const PGresult* r = results.front();
    std::unordered_map<std::string_view, Store::Device> found;
    try {
      for (int row = 0; row < PQntuples(r); ++row) {
        const std::string_view hash(PQgetvalue(r, row, 0), static_cast<std::size_t>(PQgetlength(r, row, 0)));
        Store::Device device;
        device.tokenHash = hash;
        device.account = BigInt(r, row, 1);
        device.head = BigInt(r, row, 2);
        found.emplace(hash, std::move(device));
      }
    } catch (const StoreError&) {
      why = std::current_exception();
    }
    Ready();
    // Each waiting request takes its own row; the map's keys point into the result, cleared last.
    for (Waiting& w : batch) {
      if (why) {
        w.done(std::nullopt, why);
        continue;
      }
      const auto it = found.find(w.hash);
      if (it == found.end()) w.done(std::nullopt, nullptr);
      else w.done(it->second, nullptr);
    }
  }

  void Fetched(const std::vector<PGresult*>& results) {
    Fetch fetch = std::move(*fetch_);
    fetch_.reset();
    std::exception_ptr why = Refusal(results, 5);
    if (why) return owner_.Failed({}, std::move(fetch), why, false);
    std::optional<SaveBody> save;
    try {
      if (PQntuples(results.front()) > 0) save = PostgresSaveRow(results.front(), 0);
    } catch (const std::exception& e) {
      why = std::make_exception_ptr(StoreError(std::string("postgresql: a kept save could not be read: ") + e.what()));
    }
    Ready();
    fetch.done(std::move(save), why);
  }

  // Unless what came is the one set of rows of the width asked for: what went wrong, as the
  // Store would have thrown it; the connection is dropped when it broke, else ready again.
  std::exception_ptr Refusal(const std::vector<PGresult*>& results, int columns) {
    const PGresult* r = results.empty() ? nullptr : results.front();
    if (r && results.size() == 1 && PQresultStatus(r) == PGRES_TUPLES_OK && PQnfields(r) == columns) return nullptr;
    const char* sqlstate = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string message = Trimmed("postgresql: " + std::string(r ? PQresultErrorMessage(r) : "no answer"));
    const bool broken = PQstatus(conn_) != CONNECTION_OK;
    if (broken) Drop();
    else Ready();
    return (broken || PostgresTransient(sqlstate)) ? std::make_exception_ptr(StoreUnavailable(message))
                                                   : std::make_exception_ptr(StoreError(message));
  }

  // Ready for a batch. Meanwhile the socket is watched, so a connection the server closes (a
  // restart, an idle timeout) is dropped at once rather than found out by the next batch.
  void Ready() {
    state_ = State::ready;
    owner_.Schedule();
    socket_.async_wait(asio::posix::stream_descriptor::wait_read, Guarded([](Link& self) {
                         if (self.state_ != State::ready) return;
                         if (!PQconsumeInput(self.conn_) || PQstatus(self.conn_) != CONNECTION_OK || PQisBusy(self.conn_)) {
                           self.Drop();
                           self.owner_.Schedule();
                           return;
                         }
                         self.Ready();
                       }));
  }

  // The connection is gone or never came: it is dropped, and what it carried is handed back.
  void Lost(const std::string& why, bool again = true) {
    const bool wasConnecting = state_ == State::connecting || state_ == State::down;
    std::vector<Waiting> batch = std::exchange(batch_, {});
    std::optional<Fetch> fetch = std::exchange(fetch_, std::nullopt);
    Drop();
    if (wasConnecting) {
      retryAt_ = std::chrono::steady_clock::now() + kRetryAfter;
      owner_.ConnectFailed(why);
    }
    if (!batch.empty() || fetch) owner_.Failed(std::move(batch), std::move(fetch), std::make_exception_ptr(StoreUnavailable(why)), again);
  }

  void Drop() {
    ++generation_;
    deadline_.cancel();
    if (socket_.is_open()) socket_.release();
    ClearResults();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    state_ = State::down;
  }

  PostgresReads& owner_;
  PGconn* conn_ = nullptr;
  asio::posix::stream_descriptor socket_;
  asio::steady_timer deadline_;
  unsigned generation_ = 0;
  State state_ = State::down;
  std::chrono::steady_clock::time_point retryAt_{};
  std::vector<Waiting> batch_;
  std::optional<Fetch> fetch_;
  std::vector<PGresult*> results_;
};

PostgresReads::PostgresReads(asio::io_context& loop, std::string url) : loop_(loop), url_(std::move(url)) {
  for (std::size_t i = 0; i < kConnections; ++i) links_.push_back(std::make_shared<Link>(*this));
}

PostgresReads::~PostgresReads() = default;

void PostgresReads::FindToken(std::string tokenHash, FoundToken done) {
  waiting_.push_back({std::move(tokenHash), std::move(done)});
  Schedule();
}

void PostgresReads::Revision(std::int64_t account, std::int64_t revision, FoundSave done) {
  fetches_.push_back({account, revision, std::move(done)});
  Schedule();
}

void PostgresReads::Schedule() {
  if (flushPosted_) return;
  flushPosted_ = true;
  asio::post(loop_, [this, alive = std::weak_ptr<char>(alive_)] {
    if (alive.expired()) return;
    flushPosted_ = false;
    Flush();
  });
}

void PostgresReads::Flush() {
  while (!waiting_.empty() || !fetches_.empty()) {
    const auto idle = std::find_if(links_.begin(), links_.end(), [](const auto& l) { return l->state() == Link::State::ready; });
    if (idle == links_.end()) break;
    if (!fetches_.empty()) {
      Fetch fetch = std::move(fetches_.front());
      fetches_.pop_front();
      (*idle)->Send(std::move(fetch));
      continue;
    }
    const std::size_t n = std::min(kMaxBatch, waiting_.size());
    const auto end = waiting_.begin() + static_cast<std::ptrdiff_t>(n);
    std::vector<Waiting> batch(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(end));
    waiting_.erase(waiting_.begin(), end);
    (*idle)->Send(std::move(batch));
  }
  if (waiting_.empty() && fetches_.empty()) return;
  // Every connection is busy or down: the ones down come up, unless they failed a moment ago.
  const auto now = std::chrono::steady_clock::now();
  bool coming = false;
  for (const auto& link : links_) {
    if (link->MayConnect(now)) link->Connect();
    if (link->state() != Link::State::down) coming = true;
  }
  if (coming) return;
  const std::exception_ptr why = std::make_exception_ptr(StoreUnavailable(lastFailure_));
  std::deque<Waiting> failed = std::exchange(waiting_, {});
  std::deque<Fetch> failedFetches = std::exchange(fetches_, {});
  for (Waiting& w : failed) w.done(std::nullopt, why);
  for (Fetch& f : failedFetches) f.done(std::nullopt, why);
}

void PostgresReads::Failed(std::vector<Waiting> batch, std::optional<Fetch> fetch, const std::exception_ptr& why, bool lost) {
  if (fetch && lost && !fetch->retried) {
    fetch->retried = true;
    fetches_.push_front(std::move(*fetch));
  } else if (fetch) {
    fetch->done(std::nullopt, why);
  }
  std::vector<Waiting> again;
  for (Waiting& w : batch) {
    if (lost && !w.retried) {
      w.retried = true;
      again.push_back(std::move(w));
    } else {
      w.done(std::nullopt, why);
    }
  }
  waiting_.insert(waiting_.begin(), std::make_move_iterator(again.begin()), std::make_move_iterator(again.end()));
  Schedule();
}

void PostgresReads::ConnectFailed(std::string why) {
  lastFailure_ = std::move(why);
  Schedule();
}

}  // namespace longhaul::sync
