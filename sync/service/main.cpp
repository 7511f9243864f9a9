// longhaul-sync: one game on every device. Serves the sync protocol over SQLite or PostgreSQL,
// and the built web site on the same origin.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "sync/service/Api.h"
#include "sync/service/HttpServer.h"
#include "sync/service/Metrics.h"
#include "sync/service/SiteFiles.h"
#include "sync/service/Store.h"

namespace {

// The state folder the desktop game uses too: $XDG_STATE_HOME/longhaul, else ~/.local/state/longhaul.
std::filesystem::path StateFolder() {
  // A variable that is set but empty counts as unset. With neither one usable, the current folder
  // serves.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return std::filesystem::path(state) / "longhaul";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/state/longhaul";
  return ".";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace longhaul::sync;
  CLI::App app{"longhaul-sync: the Long Haul sync service"};
  std::string listen = "127.0.0.1:8787";
  std::string db;
  std::string site = "build/web/site";
  // Between 2 and 8 threads: 4 cores give 4, 32 give 8, and an unknown count, reported as 0, gives
  // 2.
  int threads = static_cast<int>(std::min(8u, std::max(2u, std::thread::hardware_concurrency())));
  std::size_t maxConnections = 1024;
  int timeoutMs = 10000;
  bool quiet = false;
  app.add_option("--listen", listen, "HOST:PORT to listen on (port 0: any free port)");
  app.add_option("--db", db, "sqlite:PATH or postgresql://... (default sqlite: in the state folder)");
  app.add_option("--site", site, "the built web site to serve beside the API");
  app.add_option("--threads", threads, "threads that serve requests")->check(CLI::Range(1, 256));
  app.add_option("--max-connections", maxConnections, "connections held at once")->check(CLI::Range(1, 100000));
  app.add_option("--request-timeout-ms", timeoutMs, "time a request may take to arrive, and an idle connection to stay")
      ->check(CLI::Range(100, 600000));
  app.add_flag("--quiet", quiet, "no request log");
  // The macro returns from main by itself after --help or a bad option, so the code below sees
  // checked values.
  CLI11_PARSE(app, argc, argv);

  HttpServer::Options options;
  // The last colon separates the port, so an IPv6 host keeps its own: "[::1]:8787" splits into
  // "[::1]" and "8787".
  const auto colon = listen.rfind(':');
  try {
    // The empty exceptions only lead to the shared message below, which also catches std::stoi
    // failing on a port that is not a number.
    if (colon == std::string::npos) throw std::invalid_argument("");
    options.host = listen.substr(0, colon);
    // The brackets belong to the notation and not to the address, so "[::1]" becomes "::1"; the
    // startup line puts them back.
    if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']')
      options.host = options.host.substr(1, options.host.size() - 2);
    const int port = std::stoi(listen.substr(colon + 1));
    if (port < 0 || port > 65535) throw std::invalid_argument("");
    options.port = static_cast<unsigned short>(port);
  } catch (const std::exception&) {
    std::cerr << "longhaul-sync: --listen takes HOST:PORT, such as 127.0.0.1:8787\n";
    return 2;
  }
  options.threads = threads;
  options.maxConnections = maxConnections;
  options.requestTimeout = std::chrono::milliseconds(timeoutMs);
  options.log = quiet ? nullptr : stdout;

  if (db.empty()) {
    const std::filesystem::path folder = StateFolder();
    std::error_code ec;
    // With the error code this does not throw; if the folder cannot be made, opening the database
    // below reports the failure.
    std::filesystem::create_directories(folder, ec);
    db = "sqlite:" + (folder / "sync.sqlite").string();
  }

  std::unique_ptr<Store> store;
  try {
    store = OpenStore(db);
  } catch (const std::exception& e) {
    std::cerr << "longhaul-sync: cannot open the database: " << e.what() << "\n";
    // Exit status 1 means the service could not start, while 2 above means a malformed --listen.
    return 1;
  }
  const SiteFiles siteFiles(site);
  if (!siteFiles.Serving()) std::cerr << "longhaul-sync: no site at " << site << " (scripts/web builds it); serving the API only\n";
  Metrics metrics;
  // Locals are destroyed in reverse, so the server goes first, then the API, and the store they
  // work on last.
  Api api(*store, siteFiles, metrics);
  HttpServer server(api, options);
  unsigned short port = 0;
  try {
    // The port comes from Listen rather than from the options, because port 0 lets the system
    // choose and the line printed below must show the real one.
    port = server.Listen();
  } catch (const std::exception& e) {
    std::cerr << "longhaul-sync: " << e.what() << "\n";
    return 1;
  }
  const bool v6 = options.host.find(':') != std::string::npos;
  std::printf("longhaul-sync: listening on http://%s%s%s:%u\n", v6 ? "[" : "", options.host.c_str(), v6 ? "]" : "", port);
  // Output to a pipe or file is buffered, so without the flush a program waiting for this line
  // might not see it while the server runs.
  std::fflush(stdout);
  server.Run();
  std::printf("longhaul-sync: stopped\n");
  return 0;
}
