#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/FileHandle.h"
#include "frontend/sdl/GlyphCache.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlPainter.h"
#include "frontend/shell/FrameDigest.h"
#include "frontend/shell/Platform.h"
#include "frontend/shell/Shell.h"

namespace longhaul::host {
class GameHost;
}

namespace longhaul::frontend {
class HouseAdService;
}

namespace longhaul::frontend::sdl {

// Which of SDL's renderers draws the window. Automatic: the accelerated one, unless it is
// OpenGL on a software rasteriser, which costs more than SDL's software renderer.
enum class RendererChoice { Automatic, Software, Accelerated };

struct LaunchOptions {
  std::optional<std::string> dataDir;
  std::optional<std::string> stateDir;  // restore points
  std::optional<std::uint64_t> seed;
  std::optional<std::pair<int, int>> windowed;
  bool fullscreen = false;
  std::string contentPath;
  // Headless runs for tests and screenshots: this many frames of 1/60 s on a fake clock, then
  // a picture of the last one and the normal close.
  std::optional<long long> frames;
  std::optional<std::string> screenshot;
  std::optional<Tab> tab;  // without one, the tab the player last left
  std::optional<std::string> script;  // console commands, one JSON object a line, each with its "frame"
  // With frames: per tab, after a warm-up, the CPU time of the frames' update and draw beside
  // an empty frame (clear and present) and the textures made per frame, printed on stdout.
  bool stats = false;
  // Sync between devices: the server a new link or a code goes to, and this device's name.
  std::string syncServer = {};  // for this run; empty: the player's setting
  std::string syncDevice = "Desktop";
  RendererChoice renderer = RendererChoice::Automatic;
  // Plays in real time for this many seconds, then closes as the window's close button does and
  // prints the frames drawn and updated a second (the frame rate, measured where it is kept).
  std::optional<double> closeAfter;
  // Instead of the game, the floor its frame is measured against: one full-window picture
  // presented at the game's frame rate, paced as the game is.
  bool pictureFloor = false;
  bool developerTools = false;  // --debug: the F3 panel's cheats
  // With frames: the house advert as a player's window has it, not the adverts a script steers.
  bool houseAdverts = false;
};

// "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "SWR", Apple's and Microsoft's: OpenGL drawn on the CPU.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// The game in an SDL window: the shell's platform on the desktop. It turns the window's events
// into the shell's input, paints with SDL, plays the sound, keeps the log file and the settings
// file, and maps the application's lifecycle to the window's (focus, minimise, close, signals),
// with light running while unfocused or minimised.
class WindowApp final : private Platform {
 public:
  explicit WindowApp(LaunchOptions options);
  ~WindowApp() override;
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Runs until the window closes or a signal ends it; the exit code.
  int Run();

  // SIGINT and SIGTERM close the game as the window's close button does.
  static void InstallSignalHandlers();

 private:
  bool Start();
  void Loop();
  void RunStats();
  void Finish();
  void HandleEvent(const SDL_Event& event);
  void HandleKey(const SDL_KeyboardEvent& key, bool down);
  void Update(float dt);
  // Draws and presents the frame when it differs from the one on screen (or the screen asked for
  // a redraw); true when it did.
  bool DrawIfChanged();
  void PresentOnePicture();
  void RunPictureFloor();
  void Log(const std::string& line);
  void SaveSettings();
  Point ToCanvas(float windowX, float windowY) const;
  bool WriteScreenshot(const std::string& path);
  void TakeScreenshot();

  // The platform, for the shell.
  Painter& BeginFrame() override;
  void EndFrame() override;
  void AskForClipboardText() override;
  bool SetClipboardText(const std::string& text, std::string& error) override;
  std::string HandOverSaveText(std::string_view text) override;
  void ChooseFile() override {}  // no file row: files come dropped on the window
  GivenFile ReadGivenFile(const std::string& path) override;
  void SetHandCursor(bool hand) override;
  bool SetFullscreen(bool on) override;
  double WallSeconds() override;

  LaunchOptions options_;
  std::string settingsPath_;
  std::vector<std::string> earlyLog_;
  std::string dataDir_;
  std::string stateDir_;
  // The log file, opened without following a link; none without a state folder.
  std::optional<engine::FileHandle> logFile_;
  void AppendToLog(const std::string& line);

  std::unique_ptr<host::GameHost> ownHost_;
  host::GameHost* host_ = nullptr;
  HouseAdService* houseAds_ = nullptr;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  std::unique_ptr<GlyphCache> glyphs_;
  std::unique_ptr<SdlPainter> painter_;
  std::unique_ptr<FrameDigest> digest_;
  bool probing_ = false;         // the shell's Draw goes to the digest, to see whether anything changed
  std::optional<std::uint64_t> shownDigest_;  // none when the frame shown was drawn without asking
  bool movedLastFrame_ = false;  // the last frame asked differed from the one shown before it
  bool redraw_ = true;           // the window lost what it showed (exposed, resized, restored)
  std::unique_ptr<SdlAudio> audio_;
  // After the host, which it points into, and after the painter, whose pictures it holds.
  std::unique_ptr<Shell> shell_;

  bool quit_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool exposed_ = false;
  SDL_Cursor* cursors_[2] = {nullptr, nullptr};
  int exitCode_ = 0;
};

}  // namespace longhaul::frontend::sdl
