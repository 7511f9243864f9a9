#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sync/protocol/Messages.h"

namespace boost::asio {
class io_context;
}

namespace longhaul::sync {

// The database is away for the moment (not reachable, restarting, out of room): the request
// wrote nothing and may be tried again. Its message is for the service's own log only.
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Anything else the database refused; also for the log only.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where accounts, tokens, pairing codes and saves live. Every method is one transaction and safe
// to call from several threads at once; several processes may share one database. Tokens and
// codes arrive already hashed (hex SHA-256): the store never sees one in the clear. Times are
// seconds since the epoch (codes) or the protocol's UTC text (saves).
class LoopReads;

class Store {
 public:
  virtual ~Store() = default;

  struct Device {
    std::int64_t account = 0;
    std::string tokenHash;  // as stored, for the caller's constant-time compare
    std::string device;
    std::int64_t head = 0;  // the account's head revision as the token was found (0: no save)
  };

  struct PutResult {
    bool accepted = false;
    std::int64_t revision = 0;     // the new head when accepted
    std::optional<SaveBody> head;  // the head that stood in the way when not (none: no save yet)
  };

  virtual std::int64_t CreateAccount(const std::string& tokenHash, const std::string& device) = 0;
  virtual std::optional<Device> FindToken(const std::string& tokenHash) = 0;
  // False when the code is in use already (the caller draws another).
  virtual bool AddPairing(std::int64_t account, const std::string& codeHash, std::int64_t expiresAt, std::int64_t now) = 0;
  // Uses the code up and gives its account a new device token; nullopt for an unknown, used or
  // expired code.
  virtual std::optional<std::int64_t> ClaimPairing(const std::string& codeHash, std::int64_t now, const std::string& tokenHash,
                                                   const std::string& device) = 0;
  virtual std::optional<SaveBody> Head(std::int64_t account) = 0;
  // The compare-and-set: stores save as revision base + 1 only when base is the head, and drops
  // the revisions older than the last kKeptRevisions, all in one transaction.
  virtual PutResult Put(std::int64_t account, std::int64_t base, const SaveBody& save) = 0;
  virtual std::vector<HistoryEntry> History(std::int64_t account) = 0;
  virtual std::optional<SaveBody> Revision(std::int64_t account, std::int64_t revision) = 0;
  // The account, its tokens, codes and saves.
  virtual void DeleteAccount(std::int64_t account) = 0;
  virtual std::int64_t SavesStored() = 0;
  // Throws StoreUnavailable when the database cannot answer.
  virtual void Ping() = 0;

  // The reads of a GET of the head without holding the thread of the loop they run on, for a
  // store whose answers travel over a network; nullptr when this store answers at memory's
  // pace (the loop then calls FindToken and Revision itself).
  virtual std::unique_ptr<LoopReads> ReadsOn(boost::asio::io_context& loop);
};

// FindToken and Revision for one event loop, answered later on that loop's thread. A read is
// sent to the database only after it was asked for, so its answer is as fresh as the Store's
// would have been at that moment: whatever was committed before, in any process, is seen. Not
// thread-safe: only the loop's own thread calls it.
class LoopReads {
 public:
  // The answer, or the StoreUnavailable or StoreError that stopped it.
  using FoundToken = std::function<void(std::optional<Store::Device>, std::exception_ptr)>;
  using FoundSave = std::function<void(std::optional<SaveBody>, std::exception_ptr)>;
  virtual ~LoopReads() = default;
  virtual void FindToken(std::string tokenHash, FoundToken done) = 0;
  virtual void Revision(std::int64_t account, std::int64_t revision, FoundSave done) = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); throws std::invalid_argument for
// anything else, StoreUnavailable or StoreError when the database cannot be opened or migrated.
std::unique_ptr<Store> OpenStore(const std::string& url);

// The schema's tables, the same on both backends; a new version appends its statements.
inline constexpr int kSchemaVersion = 1;

}  // namespace longhaul::sync
