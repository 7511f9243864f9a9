#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sync/service/Store.h"

struct sqlite3;

namespace longhaul::sync {

// The embedded store: one SQLite file in WAL mode, so readers never wait for the writer. The
// writes of this process take turns on a mutex (SQLite allows one writer at a time anyway, and
// its busy wait sleeps in steps of milliseconds); another process on the same file waits in
// SQLite's busy handler. synchronous=NORMAL: a commit survives the process being killed; only a
// power cut can lose the last commits, never corrupt the file.
class SqliteStore final : public Store {
 public:
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;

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

  class Connection;

 private:
  // A connection of the pool for the length of one call.
  class Lease;
  std::string path_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex writeMutex_;
};

}  // namespace longhaul::sync
