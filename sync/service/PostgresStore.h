#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sync/service/Store.h"

struct pg_result;

namespace longhaul::sync {

// Whether a SQLSTATE (nullptr: none came) means "not now, try again" rather than "never".
bool PostgresTransient(const char* sqlstate);

// One kept revision of an account, and its row (in text format) as a save.
inline constexpr const char* kPostgresRevision =
    "SELECT revision, text, device, saved_at, summary FROM saves WHERE account = $1 AND revision = $2";
SaveBody PostgresSaveRow(const pg_result* result, int row);

// The shared store: PostgreSQL through libpq, a pool of connections. Each write is a single
// statement (its steps in data-modifying WITH clauses), so it is one transaction with one round
// trip; the compare-and-set rests on the row lock of the account's head, which holds across
// every service process on the database. A connection that drops is made again on the next
// call; until the server answers, calls throw StoreUnavailable.
class PostgresStore final : public Store {
 public:
  explicit PostgresStore(std::string url);
  ~PostgresStore() override;

  std::int64_t CreateAccount(const std::string& tokenHash, const std::string& device) override;
  std::optional<Device> FindToken(const std::string& tokenHash) override;
  bool AddPairing(std::int64_t account, const std::string& codeHash, std::int64_t expiresAt, std::int64_t now) override;
  std::optional<std::int64_t> ClaimPairing(const std::string& codeHash, std::int64_t now, const std::string& tokenHash,
                                           const std::string& device) override;
  std::optional<SaveBody> Head(std::int64_t account) override;
  PutResult Put(std::int64_t account, std::int64_t base, const SaveBody& save) override;
  std::vector<HistoryEntry> History(std::int64_t account) override;
  std::optional<SaveBody> Revision(std::int64_t account, std::int64_t revision) override;
  void DeleteAccount(std::int64_t account) override;
  std::int64_t SavesStored() override;
  void Ping() override;
  // The loop's reads go over connections of its own, several tokens in one statement.
  std::unique_ptr<LoopReads> ReadsOn(boost::asio::io_context& loop) override;

  class Connection;

 private:
  class Lease;
  std::string url_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace longhaul::sync
