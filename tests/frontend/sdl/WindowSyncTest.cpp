#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/frontend/sdl/WindowRun.h"

namespace longhaul::testing {
namespace {

// A server that takes connections and never answers one.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);  // the kernel accepts for it; nothing is ever read or written
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

// The window runs its frames at the game's rate while its start's sync request hangs: the
// request is on the transport's own thread.
TEST(WindowSync, TheFrameRateWithAServerThatNeverAnswersIsAsWithoutOne) {
  SilentServer silent;
  auto rate = [&](bool linked) {
    TempFolder folder;
    if (linked) {
      std::filesystem::create_directories(folder.path() + "/state");
      std::ofstream(folder.path() + "/state/sync.json")
          << nlohmann::json{{"server", silent.url()}, {"token", "t0ken"}, {"device", "Desktop"}, {"base", 1}, {"changed", true}}.dump();
    }
    const auto [rc, out] = Sh(Env(folder) + Window() + " --data-dir " + Quote(folder.path() + "/data") +
                              " --windowed 480x270 --close-after 2 2>/dev/null");
    EXPECT_EQ(rc, 0) << out;
    double drawn = -1, updated = -1;
    const auto at = out.find("window frames drawn");
    EXPECT_NE(at, std::string::npos) << out;
    if (at != std::string::npos) std::sscanf(out.c_str() + at, "window frames drawn %lf a second, updated %lf", &drawn, &updated);
    return updated;
  };
  const double alone = rate(false);
  const double linked = rate(true);
  EXPECT_GT(alone, 20);
  EXPECT_GT(linked, alone * 0.8) << "frames a second: " << linked << " linked to a silent server, " << alone << " alone";
}

}  // namespace
}  // namespace longhaul::testing
