// longhaul-console: the game without a window, driven by one JSON command a line on stdin.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/DataFolder.h"
#include "scene/SceneZero.h"
#include "tools/console/ConsoleSession.h"
#ifndef __EMSCRIPTEN__
#include "sync/desktop/CurlTransport.h"
#include "sync/desktop/StateFile.h"
#endif

namespace {

// Far above any command; a longer line is answered with an error rather than held in memory.
constexpr std::size_t kMaxLineBytes = 1 << 20;

// TooLong is answered with an error and reading goes on; End stops the command loop.
enum class LineRead { Line, TooLong, End };

// One line of at most kMaxLineBytes; the rest of a longer one is skipped up to its newline.
LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  // Reads from the buffer byte by byte because std::getline would store a line of any length
  // before its size could be checked.
  std::streambuf& buffer = *in.rdbuf();
  bool tooLong = false;
  for (;;) {
    const int c = buffer.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // End is reported only when nothing was read, so a last command without a newline is still
      // carried out.
      if (line.empty() && !tooLong) return LineRead::End;
      break;
    }
    if (c == '\n') break;
    // A line of exactly 1,048,576 bytes is accepted; one byte more makes it TooLong, and what line
    // then holds is a cut command that must not be run.
    if (line.size() < kMaxLineBytes) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  return tooLong ? LineRead::TooLong : LineRead::Line;
}

}  // namespace

// Exits with 2 when the game cannot start and with 0 once it has run. A failed command is reported
// in its JSON answer and does not change the exit code.
int main(int argc, char** argv) {
  CLI::App app{"Long Haul without a window: reads one JSON command a line on stdin and answers one JSON line each."};
  std::optional<std::string> dataDir;
  std::optional<std::string> stateDir;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> clock;
  // Set before the option is added, so it stays when --content is absent. The ExistingFile check
  // looks only at a path given on the command line.
  std::string content = longhaul::scene::DefaultContentPath();
  app.add_option("--data-dir", dataDir, "save folder (default: $LONGHAUL_DATA_DIR, else $XDG_DATA_HOME/longhaul, else ~/.local/share/longhaul)");
  app.add_option("--state-dir", stateDir, "restore points (default: $LONGHAUL_STATE_DIR, else $XDG_STATE_HOME/longhaul, else ~/.local/state/longhaul)");
  app.add_option("--seed", seed, "seed for the random numbers, so a run repeats");
  app.add_option("--clock", clock, "start the fake UTC clock at this time, \"YYYY-MM-DD HH:MM:SSZ\" (default: now)");
  app.add_option("--content", content, "the scene content file")->check(CLI::ExistingFile);
  std::optional<int> autosave;
  app.add_option("--autosave", autosave, "save every SECONDS of game time, as the window does (default: off)")
      ->check(CLI::Range(1, 3600));
  std::string syncServer;  // empty: the settings' syncServer
  std::string syncDevice = "Console";
  double syncTimeout = 10;
  app.add_option("--sync-server", syncServer, "the sync server a link or join uses when the command names none (default: the settings' syncServer)");
  app.add_option("--sync-device", syncDevice, "what the other devices call this one (default: Console)");
  app.add_option("--sync-timeout", syncTimeout, "seconds before a sync request that has no answer is given up (default: 10)")
      ->check(CLI::Range(0.1, 600.0));
  bool debug = false;
  app.add_flag("--debug", debug, "the debug panel's developer buttons (fuel, a push, money, research points)");
  CLI11_PARSE(app, argc, argv);

  std::unique_ptr<longhaul::tools::ConsoleSession> session;
  try {
    longhaul::tools::ConsoleOptions options;
    options.dataDir = longhaul::engine::ResolveDataFolder(dataDir);
    options.stateDir = longhaul::engine::ResolveStateFolder(stateDir);
    options.seed = seed;
    options.clock = clock;
    options.contentPath = content;
    options.autosaveSeconds = autosave;
    options.syncServer = syncServer;
    options.syncDevice = syncDevice;
#ifndef __EMSCRIPTEN__
    options.makeSyncTransport = [syncTimeout]() -> std::unique_ptr<longhaul::sync::Transport> {
      longhaul::sync::CurlTransport::Limits limits;
      limits.totalSeconds = syncTimeout;
      // Connecting is part of the whole request, so its limit may not exceed the total: with
      // --sync-timeout 0.5 it is at most 0.5 seconds.
      limits.connectSeconds = std::min(limits.connectSeconds, syncTimeout);
      return std::make_unique<longhaul::sync::CurlTransport>(limits);
    };
    // The token lives beside the restore points, in a file of its own.
    if (!options.stateDir.empty()) {
      // Copied into the lambda by value, since options ends with this try block while the host may
      // call the function later.
      const std::string stateDirPath = options.stateDir;
      options.makeSyncStore = [stateDirPath]() -> std::unique_ptr<longhaul::sync::SyncStateStore> {
        return std::make_unique<longhaul::sync::StateFile>(stateDirPath);
      };
    }
#endif
    options.developerTools = debug;
    session = std::make_unique<longhaul::tools::ConsoleSession>(options);
  } catch (const std::exception& e) {
    std::cerr << "longhaul-console: cannot start: " << e.what() << "\n";
    return 2;
  }

  // Has to come before the first use of std::cin and std::cout.
  std::ios::sync_with_stdio(false);
  std::string line;
  // finished() is asked first, so that after a command that ends the game the loop does not wait
  // for another line.
  for (LineRead read; !session->finished() && (read = ReadLine(std::cin, line)) != LineRead::End;) {
    nlohmann::ordered_json answer;
    if (read == LineRead::TooLong) {
      answer = {{"ok", false}, {"error", "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes"}};
    } else if (line.find_first_not_of(" \t\r") == std::string::npos) {
      // A blank line gets no answer at all; \r counts as blank so that Windows line ends are
      // accepted.
      continue;
    } else {
      answer = session->ExecuteLine(line);
    }
    // -1 keeps the answer on one line. Without replace, dump() throws on invalid UTF-8, and
    // nothing here would catch that.
    std::cout << answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    // A program at the other end of a pipe may wait for this answer before it sends the next
    // command.
    std::cout.flush();
  }
  session->Quit();
  return 0;
}
