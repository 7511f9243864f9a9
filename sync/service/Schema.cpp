/*
 * Holds the SQL that builds the database, as one list of statements per schema version.
 */
#include "sync/service/Schema.h"

#include "sync/service/Store.h"

namespace longhaul::sync {

// Within a list, accounts comes first because the other tables refer to it, and their cascades let
// one deleted account row clear the rest. Adjacent literals join into one statement, so a comma
// marks where a statement ends.
const std::vector<std::vector<std::string_view>>& SchemaSteps() {
  // Hashes are hex text, so both backends bind and compare them as plain text.
  static const std::vector<std::vector<std::string_view>> steps = {
      {
          "CREATE TABLE accounts (id BIGINT PRIMARY KEY, head BIGINT NOT NULL DEFAULT 0, created_at TEXT NOT NULL)",
          "CREATE TABLE tokens (hash TEXT PRIMARY KEY, account BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
          " device TEXT NOT NULL)",
          "CREATE INDEX tokens_account ON tokens(account)",
          "CREATE TABLE pairings (hash TEXT PRIMARY KEY, account BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
          " expires_at BIGINT NOT NULL)",
          "CREATE INDEX pairings_account ON pairings(account)",
          "CREATE TABLE saves (account BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, revision BIGINT NOT NULL,"
          " text TEXT NOT NULL, device TEXT NOT NULL, saved_at TEXT NOT NULL, summary TEXT NOT NULL,"
          " PRIMARY KEY (account, revision))",
      },
  };
  // Raising kSchemaVersion stops the build here, a reminder to extend the list with it.
  static_assert(kSchemaVersion == 1);
  return steps;
}

}  // namespace longhaul::sync
