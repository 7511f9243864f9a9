/*
 * Runs the real programs as child processes and hides their handling behind small classes, so a
 * test reads as steps on devices. A Service must be listening before a Console can link to its
 * url. Consoles take one JSON command per line and answer with one line, and they share nothing
 * but the server, as each has folders named after it. BadServer takes the service's place on a
 * thread of its own, and Folder holds the files of one test.
 */
#pragma once

// What the end-to-end tests share: the real longhaul-sync on a SQLite file, consoles with
// folders of their own that talk to it, and a stand-in server that only fails.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/reliability/ChildProcess.h"

namespace longhaul::sync::ends {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file that does not exist gives an empty text, not an error; Start relies on this while the log
// is not there yet.
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The service on a SQLite file; stopped and started again on the same port, as a server that
// goes away for a while and comes back.
class Service {
 public:
  explicit Service(fs::path folder) : folder_(std::move(folder)) {
    fs::create_directories(folder_);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide; Start
    // reads the real number from the log.
    Start(0);
  }
  void Start(unsigned short port) {
    const fs::path log = folder_ / ("service-" + std::to_string(++starts_) + ".log");
    // With exec the shell is replaced by the service, so the signal sent in Stop reaches the
    // service itself.
    const std::string command = std::string("exec ") + LONGHAUL_SYNC_BINARY + " --listen 127.0.0.1:" + std::to_string(port) +
                                " --db sqlite:" + (folder_ / "sync.sqlite").string() + " --site " + (folder_ / "site").string() +
                                " >" + log.string() + " 2>&1";
    process_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", command});
    // Up to 2000 looks with 5 ms between them, so roughly 10 s before the start counts as failed.
    for (int i = 0; i < 2000; ++i) {
      const std::string out = ReadFile(log);
      const auto at = out.find("listening on http://127.0.0.1:");
      // The line must be complete: without the check for its end, a half-written 8080 could be
      // read as port 80.
      if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
        // 30 is the length of the text searched for above, so the number starts right behind it.
        port_ = static_cast<unsigned short>(std::stoi(out.substr(at + 30)));
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "longhaul-sync did not start: " << ReadFile(log);
  }
  void Stop() {
    process_->Kill(SIGTERM);
    // Waiting for the process to end frees its port and database before a Restart asks for them
    // again.
    process_->Wait();
    process_.reset();
  }
  // Reuses the known port, because the consoles have stored the old url in their link.
  void Restart() { Start(port_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string Logs() const {
    std::string all;
    // Each start writes a numbered log of its own, so a restart does not overwrite what came
    // before.
    for (int i = 1; i <= starts_; ++i) all += ReadFile(folder_ / ("service-" + std::to_string(i) + ".log"));
    return all;
  }

 private:
  fs::path folder_;
  std::unique_ptr<testing::ChildProcess> process_;
  unsigned short port_ = 0;
  int starts_ = 0;
};

// A device: longhaul-console with a save folder and a state folder of its own.
class Console {
 public:
  Console(const fs::path& root, const std::string& name, const std::string& extra = "") : name_(name) {
    data_ = root / name / "data";
    state_ = root / name / "state";
    fs::create_directories(data_);
    fs::create_directories(state_);
    Open(extra);
  }
  // Also reopens a closed console on the same folders, which is how a test restarts a device. An
  // empty timeout means 5; seed and clock are fixed so that runs repeat.
  void Open(const std::string& timeout = "") {
    process_ = std::make_unique<testing::ChildProcess>(std::vector<std::string>{
        LONGHAUL_CONSOLE_BINARY, "--data-dir", data_.string(), "--state-dir", state_.string(), "--seed", "7", "--clock",
        "2027-01-04 03:00:00Z", "--sync-device", name_, "--sync-timeout", timeout.empty() ? "5" : timeout});
  }
  void Close() {
    // The end of input lets the console finish by itself, and so push its last play; killing it
    // would skip that.
    process_->CloseInput();
    process_->Wait();
    process_.reset();
  }
  // A console that is gone or silent gives an answer with ok false, and an unreadable line gives a
  // discarded JSON value, so the caller's own check fails instead of the test hanging or throwing.
  Json Run(const Json& command) {
    if (!process_->Write(command.dump() + "\n")) return Json{{"ok", false}, {"error", "the console is gone"}};
    const auto line = process_->ReadLine(std::chrono::seconds(90));
    if (!line) return Json{{"ok", false}, {"error", "no answer"}};
    return Json::parse(*line, nullptr, false);
  }
  Json Sync(Json command) {
    command["cmd"] = "sync";
    return Run(command);
  }
  // Plays: some money of its own and a few seconds of frames.
  void Play(double money) {
    EXPECT_EQ(Run({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", money}})["ok"], true);
    EXPECT_EQ(Run({{"cmd", "frames"}, {"n", 120}, {"dt", 1.0 / 60}})["ok"], true);
  }
  double Money() { return Run({{"cmd", "get"}, {"path", "ModelMoney._money"}})["value"].get<double>(); }
  std::vector<Json> Backups() {
    const Json b = Run({{"cmd", "backups"}});
    return b["value"].get<std::vector<Json>>();
  }
  std::string Token() const { return Json::parse(ReadFile(state_ / "sync.json"))["token"].get<std::string>(); }
  const fs::path& data() const { return data_; }
  const fs::path& state() const { return state_; }

 private:
  std::string name_;
  fs::path data_, state_;
  std::unique_ptr<testing::ChildProcess> process_;
};

// A server that accepts and then either never answers or answers 500: the network at its worst.
class BadServer {
 public:
  enum class Mode { Hang, Fail };
  explicit BadServer(Mode mode) : mode_(mode) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    // The address was bound with port 0, so the number the system chose has to be asked for.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, when the socket is listening and the port is known.
    thread_ = std::thread([this] { Serve(); });
  }
  ~BadServer() {
    // Set before the shutdown that wakes a blocked accept, so the loop ends. The held clients are
    // closed only after the join, since the thread fills that list without a lock.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
    for (int c : clients_) ::close(c);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int connections() const { return connections_; }

 private:
  void Serve() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      ++connections_;
      if (mode_ == Mode::Hang) {
        clients_.push_back(c);  // held open, never answered
        continue;
      }
      char buffer[8192];
      (void)::recv(c, buffer, sizeof buffer, 0);
      // The size is sent less one to leave out the string's closing zero byte.
      const char answer[] = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      (void)::send(c, answer, sizeof answer - 1, MSG_NOSIGNAL);
      ::close(c);
    }
  }
  Mode mode_;
  int fd_ = -1;
  unsigned short port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::vector<int> clients_;
  std::thread thread_;
};

// A temporary folder for one test, removed after it.
struct Folder {
  // Process id and clock count together keep the names of parallel and repeated runs apart.
  Folder() {
    path = fs::temp_directory_path() /
           ("longhaul-sync-ends-" + std::to_string(::getpid()) + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(path);
  }
  ~Folder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

}  // namespace longhaul::sync::ends
