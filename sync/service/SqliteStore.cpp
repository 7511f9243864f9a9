/*
 * Keeps accounts, tokens, pairing codes and saves in one SQLite file, reached through a pool of
 * connections. A call leases a connection; one that writes then takes writeMutex_ and opens a
 * transaction before running its statements. These are locals declared in that order, so they
 * unwind in reverse: the transaction ends, the mutex is released, and the connection goes back to
 * the pool with its statements reset. SQLite errors surface as StoreUnavailable or StoreError. The
 * constructor brings the schema up to date before another method can run.
 */
#include "sync/service/SqliteStore.h"

#include <sqlite3.h>

#include <map>
#include <utility>

#include "sync/protocol/Revisions.h"
#include "sync/service/AccountIds.h"
#include "sync/service/Schema.h"

namespace longhaul::sync {

namespace {

// A full disk, a locked or unreadable file: the request may succeed later.
bool Transient(int code) {
  // The low byte is the primary code; extended codes add detail above it. SQLITE_IOERR_READ is
  // 266, and 266 & 0xff gives 10, SQLITE_IOERR.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void Fail(sqlite3* db, int code, const char* what) {
  std::string message = std::string("sqlite: ") + what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  if (Transient(code)) throw StoreUnavailable(message);
  throw StoreError(message);
}

}  // namespace

class SqliteStore::Connection {
 public:
  explicit Connection(const std::string& path) {
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use it at
    // once; Lease sees to that by taking it out of the pool.
    const int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
      std::string message = std::string("sqlite: cannot open the database: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
      // SQLite may hand back a handle even when opening fails. It holds the error text, so the
      // message is built first, and it still has to be closed.
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreUnavailable(message);
    }
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, so it has to be repeated for a newly opened one.
    Exec("PRAGMA foreign_keys=ON");
  }
  ~Connection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Exec(const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    sqlite3_free(error);
    if (code != SQLITE_OK) Fail(db_, code, "a statement failed");
  }

  // A prepared statement, reset and with these values bound; texts are bound without a copy,
  // so they must outlive the statement's steps (they are the caller's arguments).
  class Statement {
   public:
    Statement(Connection& connection, const char* sql) : db_(connection.db_) {
      // The cache is keyed by the pointer, not the characters, so sql must be a string literal or
      // other text that stays in place as long as the connection. Two live Statements on one key
      // would share a cursor and its bindings; the first must be gone before the second is made.
      sqlite3_stmt*& cached = connection.statements_[sql];
      if (!cached) {
        const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr);
        if (code != SQLITE_OK) {
          cached = nullptr;
          Fail(db_, code, "a statement could not be prepared");
        }
      }
      statement_ = cached;
    }
    ~Statement() {
      // The reset ends a read left midway, as after a single Step, so the pooled connection holds
      // no old snapshot. Clearing the bindings drops the pointers into the caller's strings.
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(std::int64_t value) {
      // Parameters count from 1, hence the increment before use; calls to Bind must follow the
      // order of the question marks. Result columns count from 0.
      Check(sqlite3_bind_int64(statement_, ++bound_, value));
      return *this;
    }
    Statement& Bind(const std::string& value) {
      Check(sqlite3_bind_text(statement_, ++bound_, value.data(), static_cast<int>(value.size()), SQLITE_STATIC));
      return *this;
    }
    // True while there is a row.
    bool Step() {
      const int code = sqlite3_step(statement_);
      if (code == SQLITE_ROW) return true;
      if (code == SQLITE_DONE) return false;
      Fail(db_, code, "a statement failed");
    }
    void Run() {
      while (Step()) {
      }
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const {
      // The text is fetched before its length, since sqlite3_column_text may convert the value and
      // change the byte count. NULL reads as an empty string.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
      return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }
    // Counts the rows of the connection's latest finished write, so read it before running
    // another. An insert stopped by ON CONFLICT DO NOTHING gives 0.
    int Changes() const { return sqlite3_changes(db_); }

   private:
    void Check(int code) {
      if (code != SQLITE_OK) Fail(db_, code, "a value could not be bound");
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int bound_ = 0;
  };

  // A write transaction that rolls back unless committed. IMMEDIATE takes the write lock at
  // once, so the compare inside it cannot be overtaken by another process.
  class Transaction {
   public:
    explicit Transaction(Connection& connection) : connection_(connection) { connection_.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      // Bypasses Exec, which throws: this may run while another exception unwinds. The result is
      // ignored because SQLite may have rolled back by itself already.
      if (!done_) sqlite3_exec(connection_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
      connection_.Exec("COMMIT");
      // Reached only when COMMIT succeeded; if it threw, the destructor still rolls back.
      done_ = true;
    }

   private:
    Connection& connection_;
    bool done_ = false;
  };

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

// Borrows an idle connection or opens a new one, so the pool grows to the largest number of calls
// that ran at once and does not shrink. If opening throws, the destructor does not run and nothing
// enters the pool.
class SqliteStore::Lease {
 public:
  explicit Lease(SqliteStore& store) : store_(store) {
    {
      std::lock_guard lock(store_.poolMutex_);
      if (!store_.idle_.empty()) {
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
      }
    }
    // Opened outside the pool mutex, so a slow open does not hold up other threads' leases.
    if (!connection_) connection_ = std::make_unique<Connection>(store_.path_);
  }
  ~Lease() {
    std::lock_guard lock(store_.poolMutex_);
    store_.idle_.push_back(std::move(connection_));
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Connection& operator*() { return *connection_; }

 private:
  SqliteStore& store_;
  std::unique_ptr<Connection> connection_;
};

namespace {

using Connection = SqliteStore::Connection;
using Statement = Connection::Statement;

// Expects the columns in the order revision, text, device, saved_at, summary; HeadOn and Revision
// select them so.
SaveBody SaveFrom(const Statement& row) {
  SaveBody save;
  save.revision = row.Int(0);
  save.text = row.Text(1);
  save.device = row.Text(2);
  save.savedAt = row.Text(3);
  save.summary = SaveSummary::FromJson(nlohmann::json::parse(row.Text(4)));
  return save;
}

// Runs on the caller's connection so that Put can read the head inside its own transaction. A new
// account has head 0 and revisions start at 1, so the join finds no row and the result is empty,
// as for an unknown account.
std::optional<SaveBody> HeadOn(Connection& c, std::int64_t account) {
  Statement s(c,
              "SELECT s.revision, s.text, s.device, s.saved_at, s.summary FROM accounts a JOIN saves s"
              " ON s.account = a.id AND s.revision = a.head WHERE a.id = ?");
  s.Bind(account);
  if (!s.Step()) return std::nullopt;
  return SaveFrom(s);
}

}  // namespace

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
  // Its memory statistics take a process-wide mutex on every allocation; nothing reads them.
  static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configured;
  // The first connection opens after the configuration above, because SQLite refuses that call
  // once it is initialized.
  Lease lease(*this);
  Connection& c = *lease;
  std::lock_guard write(writeMutex_);
  // Reading the version and migrating share one write transaction: a second process starting at
  // the same time waits here, then reads the version the first one wrote.
  Connection::Transaction t(c);
  c.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  std::int64_t version = 0;
  {
    Statement s(c, "SELECT coalesce(max(version), 0) FROM schema_version");
    if (s.Step()) version = s.Int(0);
  }
  const auto& steps = SchemaSteps();
  if (version > static_cast<std::int64_t>(steps.size()))
    throw StoreError("sqlite: the database has schema version " + std::to_string(version) + ", newer than this service's " +
                     std::to_string(steps.size()));
  // The version is the number of steps already applied, so it is also the index of the next one.
  // With three steps and version 1, steps 1 and 2 run and 3 is recorded; a new file starts from 0.
  for (auto v = static_cast<std::size_t>(version); v < steps.size(); ++v) {
    for (std::string_view sql : steps[v]) c.Exec(std::string(sql).c_str());
  }
  if (version < static_cast<std::int64_t>(steps.size())) {
    c.Exec("DELETE FROM schema_version");
    Statement s(c, "INSERT INTO schema_version (version) VALUES (?)");
    s.Bind(static_cast<std::int64_t>(steps.size())).Run();
  }
  t.Commit();
}

// Defined here because destroying the pool needs the complete Connection type, which the header
// only declares.
SqliteStore::~SqliteStore() = default;

std::int64_t SqliteStore::CreateAccount(const std::string& tokenHash, const std::string& device) {
  Lease lease(*this);
  Connection& c = *lease;
  std::lock_guard write(writeMutex_);
  Connection::Transaction t(c);
  // A drawn number that is taken inserts no row and leads to another draw. Attempts 0 to 8 make
  // nine tries before the throw, which rolls back.
  for (int attempt = 0;; ++attempt) {
    const std::int64_t id = AccountIds::Draw();
    Statement s(c, "INSERT INTO accounts (id, head, created_at) VALUES (?, 0, datetime('now')) ON CONFLICT DO NOTHING");
    s.Bind(id).Run();
    if (s.Changes() == 1) {
      Statement token(c, "INSERT INTO tokens (hash, account, device) VALUES (?, ?, ?)");
      token.Bind(tokenHash).Bind(id).Bind(device).Run();
      t.Commit();
      return id;
    }
    if (attempt == 8) throw StoreError("sqlite: no free account number");
  }
}

std::optional<Store::Device> SqliteStore::FindToken(const std::string& tokenHash) {
  Lease lease(*this);
  Statement s(*lease, "SELECT t.account, t.hash, t.device, a.head FROM tokens t JOIN accounts a ON a.id = t.account WHERE t.hash = ?");
  s.Bind(tokenHash);
  if (!s.Step()) return std::nullopt;
  return Device{s.Int(0), s.Text(1), s.Text(2), s.Int(3)};
}

bool SqliteStore::AddPairing(std::int64_t account, const std::string& codeHash, std::int64_t expiresAt, std::int64_t now) {
  Lease lease(*this);
  Connection& c = *lease;
  std::lock_guard write(writeMutex_);
  Connection::Transaction t(c);
  {
    // Purging first also frees a hash still held by an expired code. A code with expires_at 600
    // can be claimed at 599 but not at 600, matching the test in ClaimPairing.
    Statement s(c, "DELETE FROM pairings WHERE expires_at <= ?");
    s.Bind(now).Run();
  }
  Statement s(c, "INSERT INTO pairings (hash, account, expires_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
  s.Bind(codeHash).Bind(account).Bind(expiresAt).Run();
  const bool added = s.Changes() == 1;
  // Commits even when the code was refused, so the purge is kept.
  t.Commit();
  return added;
}

std::optional<std::int64_t> SqliteStore::ClaimPairing(const std::string& codeHash, std::int64_t now, const std::string& tokenHash,
                                                      const std::string& device) {
  Lease lease(*this);
  Connection& c = *lease;
  std::lock_guard write(writeMutex_);
  Connection::Transaction t(c);
  std::optional<std::int64_t> account;
  {
    // Deleting and reading the account in one statement makes a code work once. If the token
    // insert below fails, the rollback brings the code back.
    Statement s(c, "DELETE FROM pairings WHERE hash = ? AND expires_at > ? RETURNING account");
    s.Bind(codeHash).Bind(now);
    if (s.Step()) account = s.Int(0);
    while (s.Step()) {
    }
  }
  if (!account) return std::nullopt;
  Statement token(c, "INSERT INTO tokens (hash, account, device) VALUES (?, ?, ?)");
  token.Bind(tokenHash).Bind(*account).Bind(device).Run();
  t.Commit();
  return account;
}

std::optional<SaveBody> SqliteStore::Head(std::int64_t account) {
  Lease lease(*this);
  return HeadOn(*lease, account);
}

Store::PutResult SqliteStore::Put(std::int64_t account, std::int64_t base, const SaveBody& save) {
  // Serialized before the lease and the mutex, so other writers do not wait for it.
  const std::string summary = save.summary.ToJson().dump();
  Lease lease(*this);
  Connection& c = *lease;
  std::lock_guard write(writeMutex_);
  Connection::Transaction t(c);
  PutResult result;
  {
    // The comparison and the increment are one statement: with head 7, base 7 gives 8, while base
    // 6 matches no row. An unknown account matches none either and is refused with an empty head.
    Statement s(c, "UPDATE accounts SET head = head + 1 WHERE id = ? AND head = ? RETURNING head");
    s.Bind(account).Bind(base);
    if (s.Step()) {
      result.accepted = true;
      result.revision = s.Int(0);
    }
    while (s.Step()) {
    }
  }
  if (!result.accepted) {
    result.head = HeadOn(c, account);
    return result;  // rolled back: nothing was written
  }
  {
    Statement s(c, "INSERT INTO saves (account, revision, text, device, saved_at, summary) VALUES (?, ?, ?, ?, ?, ?)");
    s.Bind(account).Bind(result.revision).Bind(save.text).Bind(save.device).Bind(save.savedAt).Bind(summary).Run();
  }
  {
    // The bound keeps exactly the newest kKeptRevisions: if that were 5, storing revision 8 would
    // delete up to 3 and leave 4 to 8. While the bound is 0 or less, nothing matches.
    Statement s(c, "DELETE FROM saves WHERE account = ? AND revision <= ?");
    s.Bind(account).Bind(result.revision - kKeptRevisions).Run();
  }
  t.Commit();
  return result;
}

std::vector<HistoryEntry> SqliteStore::History(std::int64_t account) {
  Lease lease(*this);
  Statement s(*lease, "SELECT revision, device, saved_at, summary FROM saves WHERE account = ? ORDER BY revision DESC LIMIT ?");
  s.Bind(account).Bind(std::int64_t{kKeptRevisions});
  std::vector<HistoryEntry> out;
  while (s.Step())
    out.push_back({s.Int(0), s.Text(1), s.Text(2), SaveSummary::FromJson(nlohmann::json::parse(s.Text(3)))});
  return out;
}

std::optional<SaveBody> SqliteStore::Revision(std::int64_t account, std::int64_t revision) {
  Lease lease(*this);
  Statement s(*lease, "SELECT revision, text, device, saved_at, summary FROM saves WHERE account = ? AND revision = ?");
  s.Bind(account).Bind(revision);
  if (!s.Step()) return std::nullopt;
  return SaveFrom(s);
}

void SqliteStore::DeleteAccount(std::int64_t account) {
  Lease lease(*this);
  Connection& c = *lease;
  std::lock_guard write(writeMutex_);
  Connection::Transaction t(c);
  // Names only the accounts row; removing the account's other rows rests on the schema, with
  // foreign keys enforced on the connection.
  Statement s(c, "DELETE FROM accounts WHERE id = ?");
  s.Bind(account).Run();
  t.Commit();
}

std::int64_t SqliteStore::SavesStored() {
  Lease lease(*this);
  Statement s(*lease, "SELECT count(*) FROM saves");
  return s.Step() ? s.Int(0) : 0;
}

void SqliteStore::Ping() {
  Lease lease(*this);
  Statement s(*lease, "SELECT 1");
  s.Run();
}

}  // namespace longhaul::sync
