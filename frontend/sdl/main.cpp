// longhaul: the game in a window.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>
#include <SDL.h>

#include "frontend/sdl/WindowApp.h"
#include "scene/SceneZero.h"

namespace {

namespace fs = std::filesystem;

// The content file: $LONGHAUL_CONTENT, else beside the binary (a build tree), else the
// installed share folder, else the source tree the binary was built from.
std::string FindContent() {
  // A variable that is set but empty counts as unset. A path given here is returned without a
  // check that the file exists, so a wrong one is not replaced by the places below.
  if (const char* env = std::getenv("LONGHAUL_CONTENT"); env && *env) return env;
  std::error_code ec;
  // The error code overload keeps a system without this link from throwing: ec is set and both
  // places beside the binary are skipped.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    // For a binary at /usr/bin/longhaul these are /usr/bin/data/content.json, then
    // /usr/share/longhaul/content.json; the first that exists wins.
    for (const fs::path& candidate : {dir / "data" / "content.json", dir.parent_path() / "share" / "longhaul" / "content.json"})
      if (fs::exists(candidate, ec)) return candidate.string();
  }
  return longhaul::scene::DefaultContentPath();
}

// The command line's numbers, checked here so that a refusal reads as a sentence rather than
// as the type's bounds.
bool WholeFromZero(const std::string& text) {
  // from_chars skips no spaces and takes no plus sign, and the end must be the text's end, so
  // "12x", " 5" and "+5" are refused. Empty text and numbers too large for long long come back as
  // an error in ec.
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// strtod must use up the whole text, so "5s" is refused. Empty text needs its own test, because
// there the start and the end are the same place. strtod also reads "inf" and "nan", and turns
// "1e999" into infinity; isfinite refuses these.
bool SecondsAboveZero(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Long Haul: the road trip, the space voyage and the clicker in one window."};
  longhaul::frontend::sdl::LaunchOptions options;
  // The size and the tab are taken as text and turned into options after the parse.
  std::optional<std::string> windowed;
  std::optional<std::string> tab;
  app.add_option("--data-dir", options.dataDir,
                 "save folder (default: $LONGHAUL_DATA_DIR, else $XDG_DATA_HOME/longhaul, else ~/.local/share/longhaul)");
  app.add_option("--state-dir", options.stateDir,
                 "restore points and the log (default: $LONGHAUL_STATE_DIR, else $XDG_STATE_HOME/longhaul, else ~/.local/state/longhaul)");
  app.add_option("--seed", options.seed, "seed for the random numbers, so a run repeats");
  app.add_option("--windowed", windowed, "window size, WIDTHxHEIGHT (default: the size it had last time)");
  app.add_flag("--fullscreen", options.fullscreen, "start in fullscreen (F11 switches)");
  app.add_option("--content", options.contentPath, "the scene content file")->check(CLI::ExistingFile);
  // A CLI11 validator accepts with an empty string; any other string is the refusal shown to the
  // user.
  app.add_option("--frames", options.frames, "run this many frames of 1/60 s on a fake clock, then close")
      ->check(CLI::Validator(
          [](const std::string& text) { return WholeFromZero(text) ? std::string() : "wants a whole number from 0 up"; },
          "N"));
  app.add_option("--screenshot", options.screenshot, "with --frames: write the last frame to this PNG file");
  app.add_flag("--stats", options.stats,
               "with --frames: on each tab, after a warm-up, that many frames drawn, printing the CPU time of a frame's "
               "update and draw beside an empty frame (clear and present) and the textures made per frame");
  app.add_option("--tab", tab, "the tab to show: road, space or clicker")->check(CLI::IsMember({"road", "space", "clicker"}));
  app.add_option("--script", options.script,
                 "with --frames: console commands, one JSON object a line, each applied before its \"frame\"")
      ->check(CLI::ExistingFile);
  app.add_option("--sync-server", options.syncServer, "the sync server a link or a code goes to for this run (default: the settings' syncServer, http://127.0.0.1:8787)");
  app.add_option("--sync-device", options.syncDevice, "what the other devices call this one (default: Desktop)");
  std::string renderer = "auto";
  app.add_option("--renderer", renderer,
                 "auto (the accelerated renderer, but SDL's software one where OpenGL is drawn on the CPU), software "
                 "or accelerated; SDL_RENDER_DRIVER names one of SDL's")
      ->check(CLI::IsMember({"auto", "software", "accelerated"}));
  app.add_flag("--house-adverts", options.houseAdverts,
               "with --frames: the house advert as the window shows it, in place of the adverts a script decides");
  app.add_flag("--debug", options.developerTools,
               "for developers: the F3 panel's buttons that add fuel, speed, money and research points");
  app.add_option("--close-after", options.closeAfter,
                 "play in real time for this many seconds, then close and print the frames drawn and updated a second")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return SecondsAboveZero(text) ? std::string() : "wants a number of seconds above 0";
          },
          "SECONDS"));
  app.add_flag("--picture-floor", options.pictureFloor,
               "for benchmarks: present one full-window picture at 60 frames a second instead of the game");
  // The bound variables get their values here. On --help or a refused argument the macro returns
  // from main with CLI11's exit code, so nothing below runs.
  CLI11_PARSE(app, argc, argv);
  // IsMember has let only three words through, so the last branch stands for "auto", which is also
  // the default.
  options.renderer = renderer == "software"      ? longhaul::frontend::sdl::RendererChoice::Software
                     : renderer == "accelerated" ? longhaul::frontend::sdl::RendererChoice::Accelerated
                                                 : longhaul::frontend::sdl::RendererChoice::Automatic;

  if (windowed) {
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(*windowed);
    // "1280x720" reads as 1280, 'x' and 720. A failed read ends the test before the sizes are
    // compared; the width must be 320 to 16384 and the height 200 to 16384.
    if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 320 || h < 200 || w > 16384 || h > 16384) {
      std::cerr << "longhaul: --windowed wants a size such as 1280x720\n";
      return 2;
    }
    options.windowed = std::pair{w, h};
  }
  // Without --tab the option stays empty, which is different from asking for the road.
  if (tab) options.tab = *tab == "space" ? longhaul::frontend::Tab::Space
                         : *tab == "clicker" ? longhaul::frontend::Tab::Clicker
                                             : longhaul::frontend::Tab::Road;
  // This asks whether --frames was given, not its value, so --frames 0 satisfies it.
  if ((options.screenshot || options.script || options.stats) && !options.frames) {
    std::cerr << "longhaul: --screenshot, --script and --stats need --frames\n";
    return 2;
  }
  if (options.contentPath.empty()) options.contentPath = FindContent();

  // Installed before the window is built, so that the handlers are already in place during its
  // construction.
  longhaul::frontend::sdl::WindowApp::InstallSignalHandlers();
  // The options are moved from here on; read them above this line only.
  longhaul::frontend::sdl::WindowApp window(std::move(options));
  return window.Run();
}
