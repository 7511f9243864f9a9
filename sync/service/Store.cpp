/*
 * Chooses the database backend from the URL's prefix, and gives stores without their own loop
 * reads a default of nullptr.
 */
#include "sync/service/Store.h"

#include "sync/service/PostgresStore.h"
#include "sync/service/SqliteStore.h"

namespace longhaul::sync {

std::unique_ptr<LoopReads> Store::ReadsOn(boost::asio::io_context&) { return nullptr; }

std::unique_ptr<Store> OpenStore(const std::string& url) {
  if (url.starts_with("sqlite:")) {
    // Drops the seven characters of "sqlite:", so "sqlite:data/a.db" opens data/a.db, relative to
    // the working directory.
    const std::string path = url.substr(7);
    if (path.empty()) throw std::invalid_argument("sqlite: needs a file path (sqlite:PATH)");
    return std::make_unique<SqliteStore>(path);
  }
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return std::make_unique<PostgresStore>(url);
  throw std::invalid_argument("the database must be sqlite:PATH or postgresql://...");
}

}  // namespace longhaul::sync
