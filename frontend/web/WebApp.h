#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/shell/HouseAdService.h"
#include "frontend/shell/InputRouter.h"
#include "frontend/shell/Settings.h"
#include "frontend/shell/Synth.h"
#include "frontend/shell/TooltipTimer.h"
#include "frontend/view/Chrome.h"
#include "frontend/view/Effects.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/SaveCards.h"
#include "frontend/view/SceneView.h"
#include "frontend/web/CanvasPainter.h"

namespace longhaul::host {
class GameHost;
}

namespace longhaul::frontend::web {

// What the page does for the game: everything here ends in a browser API.
class Page {
 public:
  virtual ~Page() = default;
  virtual float MeasureText(std::string_view utf8, bool bold, float size) = 0;
  virtual ImageId MakeImage(int width, int height, std::span<const std::uint32_t> rgba) = 0;
  virtual void Replay(const std::vector<float>& commands, const std::string& text) = 0;
  // The files of the save folder changed: into the browser's storage, now. `stamp` is the
  // moment the game was left as the save holds it (ms since 1970), to tell the newer copy.
  virtual void StoreSave(double stamp) = 0;
  virtual void StoreRestorePoints() = 0;
  virtual void StoreSettings() = 0;
  virtual void CopyText(const std::string& text) = 0;
  // The answers come back through WebApp::Pasted and WebApp::Opened.
  virtual void AskForPaste() = 0;
  virtual void AskForFile() = 0;
  virtual void Download(const std::string& fileName, const std::string& text) = 0;
  virtual void SetFullscreen(bool on) = 0;
  virtual void SetHandCursor(bool hand) = 0;
  virtual void Log(const std::string& line) = 0;
};

struct WebOptions {
  std::string dataDir = "/save";
  std::string stateDir = "/state";
  std::string settingsPath = "/config/settings.json";
  std::string contentPath = "/content.json";
};

// The game in a browser page: what the desktop window does around the game, with the page's
// events for SDL's. The page calls in once per animation frame and once per input event.
class WebApp {
 public:
  enum class Key { GasPedal = 1, BrakePedal, Tab1, Tab2, Tab3, Garage, Escape, Mute, Debug, Save, Fullscreen };
  enum class PointerPhase { Down = 0, Move, Up, Cancel };

  // Missed time is caught up in steps of this length, as the desktop runs while minimised.
  static constexpr float kCatchUpStep = 0.1f;
  static constexpr double kCatchUpStepsPerSecond = 10;
  // Eight hours of steps; what lies beyond is left to the game's own reckoning of time away.
  static constexpr double kMaxCatchUpSeconds = 8 * 3600.0;

  WebApp(Page& page, WebOptions options);
  ~WebApp();
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // False when the game cannot start; the page shows the reason, which went to the log.
  bool Start();
  // One animation frame: dt in seconds since the last one, how much time the page may spend on
  // missed time this frame, and the page's pixels a canvas unit.
  void Frame(float dt, double catchUpBudgetMs, float pixelScale = 1);

  void Pointer(PointerPhase phase, long long id, bool finger, Point at);
  void MouseLeft();
  void KeyEvent(Key key, bool down, bool repeat);
  // The page was hidden for `hiddenSeconds` before it shows again.
  void Visibility(bool visible, double hiddenSeconds);
  void Focus(bool focused);
  void Pasted(std::string text);  // the clipboard's text, or what the player typed in its place
  void Opened(std::string text);  // a file the player chose or dropped
  void FullscreenChanged(bool on) { fullscreen_ = on; }
  // Mono samples of the game's sound, rendered on demand.
  const float* RenderSound(int frames);
  void Close();

  // For tests and the page's status line.
  double RoadDistance() const;
  // Seconds of game run since the start, the sum of the frames' times.
  double GameTime();
  // Where a control of the page's own (by its caption) or an object of the scene (by its path)
  // was drawn last frame, for tests to press it as a player would.
  std::optional<Box> BoxOf(const std::string& nameOrPath);
  bool catchingUp() const { return catchUpLeft_ > 0; }
  float catchUpProgress() const;
  host::GameHost* host() { return host_.get(); }
  // The notice at the bottom while it shows ("Saved", "Could not save"), else empty.
  std::string notice() const { return model_.noticeAge < model_.noticeSeconds ? model_.notice : std::string(); }
  bool SaveNow(const char* why);
  // The browser refused to keep a save (its quota, a storage error).
  void StorageFailed(const std::string& why);

 private:
  void Update(float dt, bool catchingUp);
  void Draw();
  void SelectTab(Tab tab);
  void Notice(std::string text, bool error);
  void SaveSettings();
  void CheckStorage();
  void CopySave();
  void DownloadSave();
  void AskToReplaceWith(std::string text);
  void ApplyPaste();
  void OpenRestorePoints();
  void AskRestore(const std::string& name, const SaveCardsModel::Point& shown);
  void ApplyRestore(const std::string& name, const std::string& when);
  void Refuse(std::string title, std::string reason);
  void BeforeReplacingScene();
  void DrawTooltip(ArtContext& ctx);
  void Log(const std::string& line);

  Page& page_;
  WebOptions options_;
  std::unique_ptr<host::GameHost> host_;
  HouseAdService* houseAds_ = nullptr;
  std::unique_ptr<CanvasPainter> painter_;
  std::unique_ptr<InputRouter> router_;
  Synth synth_{48000};
  std::vector<float> sound_;
  ImageBank images_;
  Effects effects_;
  SceneView view_;
  ChromeModel model_;
  SaveCardsModel cards_;
  std::string pastedText_;
  TooltipTimer tooltip_;
  std::string tooltipText_;
  std::optional<double> tooltipAmount_;
  float pixelScale_ = 1;
  std::vector<std::string> tooltipLines_;
  std::optional<Point> mouse_;
  bool mouseDown_ = false;
  bool handCursor_ = false;

  Tab tab_ = Tab::Road;
  bool hidden_ = false;
  bool focused_ = true;
  bool fullscreen_ = false;
  double clock_ = 0;
  float lightClock_ = 0;
  // Steps still to run for the time the page was hidden, and how many there were.
  long long catchUpLeft_ = 0, catchUpTotal_ = 0;
  float updateMs_ = 0, drawMs_ = 0, fps_ = 0;
  double fpsStart_ = 0;
  int fpsFrames_ = 0;
  // What the save and state folders held when they last went to the browser's storage.
  std::string saveSignature_, stateSignature_;
  float stateCheckClock_ = 0;
};

}  // namespace longhaul::frontend::web
