#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "frontend/sdl/GlyphCache.h"
#include "frontend/sdl/SdlAudio.h"
#include "frontend/sdl/SdlPainter.h"
#include "frontend/shell/HouseAdService.h"
#include "frontend/shell/InputRouter.h"
#include "frontend/shell/Settings.h"
#include "frontend/shell/TooltipTimer.h"
#include "frontend/view/Chrome.h"
#include "frontend/view/Effects.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/SaveCards.h"
#include "frontend/view/SceneView.h"

namespace longhaul::host {
class GameHost;
}
namespace longhaul::tools {
class ConsoleSession;
}

namespace longhaul::frontend::sdl {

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
  Tab tab = Tab::Road;
  std::optional<std::string> script;  // console commands, one JSON object a line, each with its "frame"
  // With frames: per tab, after a warm-up, the CPU time of the frames' update and draw beside
  // an empty frame (clear and present) and the textures made per frame, printed on stdout.
  bool stats = false;
};

// The game in a window: scene 0 drawn at 60 frames a second, driven by mouse, touch and keys,
// with the application's lifecycle mapped to the window's (focus, minimise, close, signals),
// an autosave, light running while unfocused or minimised, sound and the house advert.
class WindowApp {
 public:
  explicit WindowApp(LaunchOptions options);
  ~WindowApp();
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
  void Draw();
  void RunScript(long long frame);
  void Log(const std::string& line);
  void Notice(std::string text, bool error);
  void SaveNow(const char* why);
  void SetFullscreen(bool on);
  void SelectTab(Tab tab);
  void SaveSettings();
  Point ToCanvas(float windowX, float windowY) const;
  void RefreshModel();
  bool WriteScreenshot(const std::string& path);
  void TakeScreenshot();
  // A script command for the window itself rather than the game; false when it is the game's.
  bool RunWindowCommand(const nlohmann::ordered_json& command);
  void DrawTooltip(ArtContext& ctx);
  // The game's own switches (notation, the question before a prestige) into the settings file
  // whenever the game or the console changed them.
  void FollowGameSettings();

  // The save as text and the restore points.
  void CopySave();
  void PasteSave();
  void DropFile(const std::string& path);
  void AskToReplaceWith(std::string text);
  void ApplyPaste();
  void OpenRestorePoints();
  void AskRestore(const std::string& name, const SaveCardsModel::Point& shown);
  void ApplyRestore(const std::string& name, const std::string& when);
  void Refuse(std::string title, std::string reason);
  // Before the scene is replaced from a window control: nothing may point into the old one.
  void BeforeReplacingScene();

  LaunchOptions options_;
  Settings settings_;
  std::string settingsPath_;
  std::vector<std::string> earlyLog_;
  std::string dataDir_;
  std::string stateDir_;
  std::ofstream logFile_;

  std::unique_ptr<tools::ConsoleSession> console_;
  std::unique_ptr<host::GameHost> ownHost_;
  host::GameHost* host_ = nullptr;
  HouseAdService* houseAds_ = nullptr;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  std::unique_ptr<GlyphCache> glyphs_;
  std::unique_ptr<SdlPainter> painter_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<InputRouter> router_;
  ImageBank images_;
  Effects effects_;
  SceneView view_;
  ChromeModel model_;
  SaveCardsModel cards_;
  std::string pastedText_;
  TooltipTimer tooltip_;
  std::string tooltipText_;
  std::optional<double> tooltipAmount_;
  std::vector<std::string> tooltipLines_;

  Tab tab_ = Tab::Road;
  bool quit_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool exposed_ = false;
  bool screenshotWanted_ = false;
  bool handCursor_ = false;
  SDL_Cursor* cursors_[2] = {nullptr, nullptr};
  bool fullscreen_ = false;
  bool mouseDown_ = false;
  std::optional<Point> mouse_;
  double clock_ = 0;
  float autosaveClock_ = 0;
  long long frameIndex_ = 0;
  float updateMs_ = 0, drawMs_ = 0, fps_ = 0;
  std::vector<std::pair<long long, nlohmann::ordered_json>> script_;
  std::size_t scriptAt_ = 0;
  int exitCode_ = 0;
};

}  // namespace longhaul::frontend::sdl
