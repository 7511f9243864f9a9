#pragma once

// What the service's tests share: the real longhaul-sync started as a process on a free port
// over a real database, and a small blocking HTTP client.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/core/Models.h"
#include "game/core/StorageService.h"
#include "game/persistence/SaveText.h"
#include "sync/service/Tokens.h"

extern char** environ;

namespace longhaul::sync::testing {

namespace fs = std::filesystem;

inline fs::path TempFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("longhaul-sync-" + name + "-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dir);
  return dir;
}

// A save text as the game writes it, with the figures the summary shows. Client threads make
// theirs at once, and the engine a new game's records need is one per process: they take turns.
inline std::string SaveTextWith(double money, double roadMetres = 1000, double shipKm = 10, std::int32_t level = 0) {
  static std::mutex oneEngine;
  std::lock_guard lock(oneEngine);
  engine::Engine engine;
  std::vector<std::shared_ptr<model::Record>> records;
  for (const services::StorageService::Slot& slot : services::StorageService::Slots()) records.push_back(slot.makeDefault());
  for (auto& r : records) {
    if (auto m = std::dynamic_pointer_cast<model::ModelMoney>(r)) {
      m->SetMoney(money);
      m->SetDistance(roadMetres);
    }
    if (auto s = std::dynamic_pointer_cast<model::ModelStuff>(r)) s->SetDistance(shipKm);
    if (auto p = std::dynamic_pointer_cast<model::ModelPrestige>(r)) p->SetLevel(level);
    // A new record is stamped with the wall clock; a fixed stamp makes the same arguments the
    // same text, even when a second turns between two calls.
    if (auto o = std::dynamic_pointer_cast<model::ModelOffline>(r)) o->SetDateTime("2026-12-18 08:15:20Z");
  }
  return services::SaveText::Encode(services::SaveText::FilesOf(records));
}

struct Reply {
  int status = 0;  // 0: no answer (the connection failed or closed)
  std::string body;
  std::string headers;
  nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
};

// One request on a connection of its own.
inline Reply Send(unsigned short port, const std::string& method, const std::string& target, const std::string& body = "",
                  const std::string& token = "", std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
  namespace beast = boost::beast;
  namespace http = beast::http;
  Reply reply;
  try {
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(timeout);
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    if (http::string_to_verb(method) == http::verb::unknown) request.method_string(method);
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
    if (!body.empty() || method == "PUT" || method == "POST") {
      request.set(http::field::content_type, "application/json");
      request.body() = body;
      request.prepare_payload();
    }
    request.keep_alive(false);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64u << 20);
    http::read(stream, buffer, parser);
    reply.status = static_cast<int>(parser.get().result_int());
    reply.body = parser.get().body();
    std::ostringstream headers;
    for (const auto& field : parser.get()) headers << field.name_string() << ": " << field.value() << "\n";
    reply.headers = headers.str();
  } catch (const std::exception&) {
    reply.status = 0;
  }
  return reply;
}

// Raw bytes on a connection of its own; returns whatever came back before the service closed
// it or the timeout passed.
inline std::string SendRaw(unsigned short port, const std::string& bytes, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  namespace beast = boost::beast;
  std::string out;
  try {
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(timeout);
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    boost::asio::write(stream, boost::asio::buffer(bytes));
    stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send);
    char chunk[4096];
    for (;;) {
      beast::error_code ec;
      const std::size_t n = stream.read_some(boost::asio::buffer(chunk), ec);
      out.append(chunk, n);
      if (ec) break;
    }
  } catch (const std::exception&) {
  }
  return out;
}

// The service as a child process, its request log and errors in files of the test's folder.
class Service {
 public:
  Service(const std::string& db, const fs::path& folder, std::vector<std::string> extra = {}) : folder_(folder) {
    fs::create_directories(folder_);
    log_ = folder_ / ("out-" + std::to_string(++Starts()) + ".log");
    errors_ = folder_ / ("err-" + std::to_string(Starts()) + ".log");
    std::vector<std::string> args = {LONGHAUL_SYNC_BINARY, "--listen", "127.0.0.1:0", "--db", db, "--site", (folder_ / "site").string(),
                                     "--threads", "4", "--request-timeout-ms", "3000"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start longhaul-sync");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string out = Log();
      const auto at = out.find("listening on http://127.0.0.1:");
      if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
        port_ = static_cast<unsigned short>(std::stoi(out.substr(at + 30)));
        return;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("longhaul-sync ended at start: " + Errors());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("longhaul-sync did not start: " + Errors());
  }
  ~Service() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  unsigned short port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Sends the signal and waits for the end (at most the timeout); the exit status, or -1.
  int Signal(int signal, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    ::kill(pid_, signal);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
  bool Running() const { return pid_ > 0 && ::kill(pid_, 0) == 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

  std::string Log() const { return Read(log_); }
  std::string Errors() const { return Read(errors_); }

 private:
  static int& Starts() {
    static int starts = 0;
    return starts;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path folder_, log_, errors_;
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

// The PostgreSQL cluster that tests/sync/with-postgres made, or nothing (those tests skip).
inline const char* PostgresUrl() {
  const char* url = std::getenv("LONGHAUL_SYNC_POSTGRES_URL");
  return url && *url ? url : nullptr;
}

// A database of its own on that cluster, so tests do not see each other's rows.
inline std::string FreshPostgresDatabase() {
  const std::string base = PostgresUrl();
  PGconn* conn = PQconnectdb(base.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("cannot reach the test cluster: " + message);
  }
  const std::string name = "lh_" + Tokens::NewToken().substr(0, 12);
  PQclear(PQexec(conn, ("CREATE DATABASE " + name).c_str()));
  PQfinish(conn);
  return base.substr(0, base.rfind('/') + 1) + name;
}

// Runs the cluster's pg_ctl with these arguments ("restart -m fast -w"); its exit status.
inline int PgCtl(const std::string& arguments) {
  const char* ctl = std::getenv("LONGHAUL_SYNC_PG_CTL");
  if (!ctl) return -1;
  const std::string command = std::string(ctl) + " " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str());
}

}  // namespace longhaul::sync::testing
