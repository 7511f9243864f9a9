/*
 * Stores accounts, device tokens, pairing codes and save revisions in PostgreSQL through libpq's
 * blocking calls. An operation borrows a Connection through a Lease, sends its SQL with Run and
 * reads the rows from a Result. Run throws StoreUnavailable when a later try may succeed, else
 * StoreError. Threads share only the idle connections behind poolMutex_, so a borrowed one belongs
 * to a single caller. The constructor comes first because it builds the tables the other
 * statements expect.
 */
#include "sync/service/PostgresStore.h"

#include <libpq-fe.h>

#include <map>
#include <utility>

#include "sync/protocol/Revisions.h"
#include "sync/service/AccountIds.h"
#include "sync/service/PostgresReads.h"
#include "sync/service/Schema.h"

namespace longhaul::sync {

// The classes of SQLSTATE that mean "not now" rather than "never": connection exceptions,
// insufficient resources, an operator's shutdown or a server starting up, a transaction that
// lost a race with another.
bool PostgresTransient(const char* state) {
  // No SQLSTATE means the failure arose in libpq and not on the server, so a retry may help.
  // Below, 57P01 (shutdown) passes the prefix test, while 57014 (a statement cancelled, as by the
  // timeout) does not.
  if (!state) return true;
  const std::string_view s(state);
  return s.starts_with("08") || s.starts_with("53") || s.starts_with("57P") || s == "40001" || s == "40P01";
}

namespace {

class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  PGresult* Raw() const { return result_; }
  int Rows() const { return PQntuples(result_); }
  bool Null(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
  }
  // Needs text-format results, which Run asks for. A NULL column reads as empty text and makes
  // stoll throw.
  std::int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }

 private:
  PGresult* result_;
};

}  // namespace

class PostgresStore::Connection {
 public:
  explicit Connection(const std::string& url) {
    // A server that is away must not hold a request for long; a value in the URL wins.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"3", url.c_str(), nullptr};
    // The last argument lets libpq expand dbname as a whole connection string. Later keywords
    // override earlier ones, so connect_timeout has to stand before it.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string message = std::string("postgresql: cannot connect: ") + (conn_ ? PQerrorMessage(conn_) : "out of memory");
      PQfinish(conn_);
      conn_ = nullptr;
      throw StoreUnavailable(message);
    }
    // In milliseconds: the server cancels a statement after ten seconds, for as long as the
    // session lives.
    Run("SET statement_timeout = 10000", {});
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Broken() const { return PQstatus(conn_) != CONNECTION_OK; }
  void RollbackQuietly() {
    if (!Broken()) PQclear(PQexec(conn_, "ROLLBACK"));
  }

  // A statement with parameters is always one of this file's constants: it is prepared once per
  // connection, under a name of its own, and then only executed.
  Result Run(const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& p : params) values.push_back(p.c_str());
    PGresult* raw = nullptr;
    if (params.empty()) {
      // Nothing is remembered on this path, so the text may be a temporary, as it is for the
      // schema steps.
      raw = PQexec(conn_, sql);
    } else {
      // The map compares addresses, not text, so sql must keep one address and one content for the
      // connection's life, as a string literal does. A buffer refilled with other SQL would run
      // the old statement.
      auto it = prepared_.find(sql);
      if (it == prepared_.end()) {
        // Names run s0, s1, s2. The entry is added only after Check passes, so a failed prepare
        // leaves its name free for the next try.
        const std::string name = "s" + std::to_string(prepared_.size());
        Result made(PQprepare(conn_, name.c_str(), sql, static_cast<int>(params.size()), nullptr));
        Check(made);
        it = prepared_.emplace(sql, name).first;
      }
      raw = PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
    }
    Result result(raw);
    Check(result);
    return result;
  }

 private:
  void Check(const Result& result) {
    PGresult* raw = result.Raw();
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
      std::string message = std::string("postgresql: ") + (raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn_));
      while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
      if (Broken() || PostgresTransient(state)) throw StoreUnavailable(message);
      throw StoreError(message);
    }
  }

  PGconn* conn_ = nullptr;
  std::map<const char*, std::string> prepared_;
};

// Holds one connection for the length of a scope. Nobody waits for a free one: when idle_ is empty
// a new one is made, outside the lock, so a slow connect does not hold up other callers.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& store) : store_(store) {
    {
      std::lock_guard lock(store_.poolMutex_);
      if (!store_.idle_.empty()) {
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
      }
    }
    if (connection_ && connection_->Broken()) connection_.reset();
    if (!connection_) connection_ = std::make_unique<Connection>(store_.url_);
  }
  ~Lease() {
    // A connection the server dropped is not kept: the next call connects afresh.
    if (connection_->Broken()) return;
    std::lock_guard lock(store_.poolMutex_);
    store_.idle_.push_back(std::move(connection_));
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Connection* operator->() { return connection_.get(); }

 private:
  PostgresStore& store_;
  std::unique_ptr<Connection> connection_;
};

// Both kHead and kPostgresRevision must select revision, text, device, saved_at and summary in
// this order. The row must exist, and a summary that is not JSON makes parse throw.
SaveBody PostgresSaveRow(const PGresult* r, int row) {
  const auto text = [&](int column) {
    return std::string(PQgetvalue(r, row, column), static_cast<std::size_t>(PQgetlength(r, row, column)));
  };
  SaveBody save;
  save.revision = std::stoll(text(0));
  save.text = text(1);
  save.device = text(2);
  save.savedAt = text(3);
  save.summary = SaveSummary::FromJson(nlohmann::json::parse(text(4)));
  return save;
}

namespace {

SaveBody SaveFrom(const Result& r, int row) { return PostgresSaveRow(r.Raw(), row); }

// A new account has head 0 and no such row in saves, so the join gives nothing until its first
// Put, just as for an unknown account.
constexpr const char* kHead =
    "SELECT s.revision, s.text, s.device, s.saved_at, s.summary FROM accounts a JOIN saves s"
    " ON s.account = a.id AND s.revision = a.head WHERE a.id = $1";

}  // namespace

// Migrates in one transaction: PostgreSQL undoes table changes too, so a failed step leaves the
// schema as it was. The advisory lock comes before the first CREATE, since even IF NOT EXISTS can
// collide between sessions, and it ends with the transaction.
PostgresStore::PostgresStore(std::string url) : url_(std::move(url)) {
  Lease c(*this);
  c->Run("BEGIN", {});
  try {
    // Processes starting together take turns at the schema.
    c->Run("SELECT pg_advisory_xact_lock(727001)", {});
    c->Run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
    const std::int64_t version = c->Run("SELECT coalesce(max(version), 0) FROM schema_version", {}).Int(0, 0);
    const auto& steps = SchemaSteps();
    if (version > static_cast<std::int64_t>(steps.size()))
      throw StoreError("postgresql: the database has schema version " + std::to_string(version) + ", newer than this service's " +
                       std::to_string(steps.size()));
    // Index v leads from version v to v + 1: an empty version table reads as 0 and runs
    // everything, while version 1 with one step runs nothing. The copy adds the terminator that a
    // string_view does not promise.
    for (auto v = static_cast<std::size_t>(version); v < steps.size(); ++v)
      for (std::string_view sql : steps[v]) c->Run(std::string(sql).c_str(), {});
    if (version < static_cast<std::int64_t>(steps.size())) {
      c->Run("DELETE FROM schema_version", {});
      c->Run("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(steps.size())});
    }
    c->Run("COMMIT", {});
  } catch (...) {
    // Must happen before the lease gives the connection back, or the pool would hand out a session
    // stuck in an aborted transaction.
    c->RollbackQuietly();
    throw;
  }
}

PostgresStore::~PostgresStore() = default;

std::int64_t PostgresStore::CreateAccount(const std::string& tokenHash, const std::string& device) {
  Lease c(*this);
  // The token's row is selected from the new account's, so a number already taken inserts neither
  // and returns no row, and another is drawn. The ninth failure in a row gives up. A token hash
  // already in use is a key violation, which Run throws.
  for (int attempt = 0;; ++attempt) {
    const std::string id = std::to_string(AccountIds::Draw());
    const Result r = c->Run(
        "WITH a AS (INSERT INTO accounts (id, head, created_at) VALUES ($1, 0, now()::text) ON CONFLICT DO NOTHING RETURNING id),"
        " t AS (INSERT INTO tokens (hash, account, device) SELECT $2, id, $3 FROM a)"
        " SELECT id FROM a",
        {id, tokenHash, device});
    if (r.Rows() == 1) return r.Int(0, 0);
    if (attempt == 8) throw StoreError("postgresql: no free account number");
  }
}

std::optional<Store::Device> PostgresStore::FindToken(const std::string& tokenHash) {
  Lease c(*this);
  const Result r =
      c->Run("SELECT t.account, t.hash, t.device, a.head FROM tokens t JOIN accounts a ON a.id = t.account WHERE t.hash = $1", {tokenHash});
  if (r.Rows() == 0) return std::nullopt;
  return Device{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), r.Int(0, 3)};
}

bool PostgresStore::AddPairing(std::int64_t account, const std::string& codeHash, std::int64_t expiresAt, std::int64_t now) {
  Lease c(*this);
  // Expired codes of every account are cleared along the way. No returned row means the hash was
  // already present.
  const Result r = c->Run(
      "WITH gone AS (DELETE FROM pairings WHERE expires_at <= $4)"
      " INSERT INTO pairings (hash, account, expires_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING hash",
      {codeHash, std::to_string(account), std::to_string(expiresAt), std::to_string(now)});
  return r.Rows() == 1;
}

std::optional<std::int64_t> PostgresStore::ClaimPairing(const std::string& codeHash, std::int64_t now, const std::string& tokenHash,
                                                        const std::string& device) {
  Lease c(*this);
  // Deleting the row makes a code work once: of two simultaneous claims, the second waits on the
  // row lock and finds nothing. A code whose expires_at equals now is refused, matching the <= in
  // AddPairing.
  const Result r = c->Run(
      "WITH claimed AS (DELETE FROM pairings WHERE hash = $1 AND expires_at > $2 RETURNING account),"
      " t AS (INSERT INTO tokens (hash, account, device) SELECT $3, account, $4 FROM claimed)"
      " SELECT account FROM claimed",
      {codeHash, std::to_string(now), tokenHash, device});
  if (r.Rows() == 0) return std::nullopt;
  return r.Int(0, 0);
}

std::optional<SaveBody> PostgresStore::Head(std::int64_t account) {
  Lease c(*this);
  const Result r = c->Run(kHead, {std::to_string(account)});
  if (r.Rows() == 0) return std::nullopt;
  return SaveFrom(r, 0);
}

// With head 4 and base 4, moved returns 5, the save becomes revision 5, and revisions up to 5 -
// kKeptRevisions are dropped. With any other base moved is empty, so nothing is added, and dropped
// compares with NULL, which deletes nothing.
Store::PutResult PostgresStore::Put(std::int64_t account, std::int64_t base, const SaveBody& save) {
  Lease c(*this);
  // A second PUT on the same base waits on the first one's row lock, then finds the head moved
  // and changes nothing.
  const Result r = c->Run(
      "WITH moved AS (UPDATE accounts SET head = head + 1 WHERE id = $1 AND head = $2 RETURNING head),"
      " added AS (INSERT INTO saves (account, revision, text, device, saved_at, summary)"
      "   SELECT $1, head, $3, $4, $5, $6 FROM moved),"
      " dropped AS (DELETE FROM saves WHERE account = $1 AND revision <= (SELECT head FROM moved) - $7)"
      " SELECT head FROM moved",
      {std::to_string(account), std::to_string(base), save.text, save.device, save.savedAt, save.summary.ToJson().dump(),
       std::to_string(kKeptRevisions)});
  PutResult result;
  if (r.Rows() == 1) {
    result.accepted = true;
    result.revision = r.Int(0, 0);
    return result;
  }
  // A separate statement with its own view of the data, so it may show a later head than the one
  // that beat this save. The head stays empty when the account is gone or has no save.
  const Result head = c->Run(kHead, {std::to_string(account)});
  if (head.Rows() == 1) result.head = SaveFrom(head, 0);
  return result;
}

std::vector<HistoryEntry> PostgresStore::History(std::int64_t account) {
  Lease c(*this);
  const Result r = c->Run(
      "SELECT revision, device, saved_at, summary FROM saves WHERE account = $1 ORDER BY revision DESC LIMIT $2",
      {std::to_string(account), std::to_string(kKeptRevisions)});
  std::vector<HistoryEntry> out;
  for (int i = 0; i < r.Rows(); ++i)
    out.push_back({r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), SaveSummary::FromJson(nlohmann::json::parse(r.Text(i, 3)))});
  return out;
}

std::optional<SaveBody> PostgresStore::Revision(std::int64_t account, std::int64_t revision) {
  Lease c(*this);
  const Result r = c->Run(kPostgresRevision, {std::to_string(account), std::to_string(revision)});
  if (r.Rows() == 0) return std::nullopt;
  return SaveFrom(r, 0);
}

// The schema's cascades take the account's tokens, pairings and saves with it. An unknown id
// deletes nothing and is no error.
void PostgresStore::DeleteAccount(std::int64_t account) {
  Lease c(*this);
  c->Run("DELETE FROM accounts WHERE id = $1", {std::to_string(account)});
}

std::int64_t PostgresStore::SavesStored() {
  Lease c(*this);
  return c->Run("SELECT count(*) FROM saves", {}).Int(0, 0);
}

// Hands over the URL and not a pooled connection, so the loop's reads do not share a session with
// blocking calls.
std::unique_ptr<LoopReads> PostgresStore::ReadsOn(boost::asio::io_context& loop) {
  return std::make_unique<PostgresReads>(loop, url_);
}

void PostgresStore::Ping() {
  Lease c(*this);
  c->Run("SELECT 1", {});
}

}  // namespace longhaul::sync
