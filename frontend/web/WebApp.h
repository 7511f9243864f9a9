#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/shell/Platform.h"
#include "frontend/shell/Shell.h"
#include "frontend/shell/Synth.h"
#include "frontend/web/CanvasPainter.h"
#include "game/persistence/SaveCopies.h"

namespace longhaul::host {
class GameHost;
}

namespace longhaul::frontend {
class HouseAdService;
}

namespace longhaul::frontend::web {

class FetchTransport;

// What the page does for the game: everything here ends in a browser API.
class Page {
 public:
  virtual ~Page() = default;
  virtual float MeasureText(std::string_view utf8, bool bold, float size) = 0;
  virtual ImageId MakeImage(int width, int height, std::span<const std::uint32_t> rgba) = 0;
  // One frame's drawing; `damage`, where it differs from what the canvas shows (canvas units),
  // for the page to draw there and keep the rest; null to draw the whole canvas.
  virtual void Replay(const std::vector<float>& commands, const std::string& text, const std::vector<Box>* damage) = 0;
  // One commit of the save, every file of it by name, into the browser's storage now: the
  // synchronous copy before this returns, IndexedDB with a compare-and-set after. Throws
  // std::runtime_error when the browser refuses the synchronous copy.
  virtual void StoreSave(const std::map<std::string, std::vector<std::uint8_t>>& files,
                         const services::SaveVersion& version) = 0;
  virtual void StoreRestorePoints() = 0;
  virtual void StoreSettings() = 0;
  virtual void CopyText(const std::string& text) = 0;
  // The answers come back through WebApp::Pasted and WebApp::Opened.
  virtual void AskForPaste() = 0;
  virtual void AskForFile() = 0;
  virtual void Download(const std::string& fileName, const std::string& text) = 0;
  // The answer, when the browser grants it, comes back through WebApp::FullscreenChanged.
  virtual void SetFullscreen(bool on) = 0;
  virtual void SetHandCursor(bool hand) = 0;
  virtual void Log(const std::string& line) = 0;
  // Sync between devices: a request through the browser's fetch, whose answer comes back
  // through WebApp::FetchDone; and the sync state (the device's token with it) in the browser's
  // storage, an empty text forgetting it. A page without them keeps the game to itself.
  virtual void Fetch(int id, const std::string& method, const std::string& url, const std::string& body,
                     const std::string& bearer) {
    (void)method, (void)url, (void)body, (void)bearer;
    (void)id;
  }
  virtual std::optional<std::string> LoadSyncState() { return std::nullopt; }
  // Asks the player for another device's code in a box of the page's own; the answer comes
  // back through WebApp::Pasted.
  virtual void AskForCode() { AskForPaste(); }
  virtual void StoreSyncState(const std::string& text) { (void)text; }
};

struct WebOptions {
  std::string dataDir = "/save";
  std::string stateDir = "/state";
  std::string settingsPath = "/config/settings.json";
  std::string contentPath = "/content.json";
  // The sync server (the page's own origin when the service serves the site) and what the
  // other devices call this one.
  std::string syncServer;
  std::string syncDevice = "Browser";
  bool phone = false;  // a phone's page: the battery saver starts on
};

// The game in a browser page: the shell's platform in the browser, as the window is on the
// desktop. It turns the page's events into the shell's input, paints through the page's canvas,
// renders the sound the page pulls, keeps the save and state folders and the settings in the
// browser's storage, and runs the page's frames (light while the page has no focus). The page
// calls in once per animation frame and once per input event.
class WebApp final : private Platform {
 public:
  enum class Key { GasPedal = 1, BrakePedal, Tab1, Tab2, Tab3, Garage, Escape, Mute, Debug, Save, Fullscreen };
  enum class PointerPhase { Down = 0, Move, Up, Cancel };

  WebApp(Page& page, WebOptions options);
  ~WebApp() override;
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // Before Start: a copy of the save the browser keeps (0 IndexedDB, 1 the synchronous copy),
  // file by file, then what the store says of it. A copy of another shape is offered with
  // wellFormed false and no files.
  void OfferFile(int source, std::string name, std::vector<std::uint8_t> bytes);
  void OfferCopy(int source, double generation, double stampMs, bool wellFormed);
  // False when the game cannot start; the page shows the reason, which went to the log.
  bool Start();
  // One animation frame: dt in seconds since the last one, how much time the page may spend on
  // missed time this frame, and the page's pixels a canvas unit.
  // `covered`: the page shows a cover over the whole canvas (turn your device), so the game runs
  // on and draws nothing. True when the frame went to the page; a frame that looks as the one
  // on the canvas does is not sent again.
  bool Frame(float dt, double catchUpBudgetMs, float pixelScale = 1, bool covered = false);
  // The canvas lost what it showed (resized): the next frame is sent whatever it looks like.
  void Redraw() { sent_ = false; }
  // The page found these rows of its picture opaque from side to side as it drew it.
  void SolidRows(int picture, int from, int to);
  // The seconds the page waits between frames: the game's rate, the battery saver's, or ten
  // a second without the focus.
  double FramePeriod() const;

  // The page's size in CSS px, its device pixels to each, and the safe area's insets.
  void Screen(const ScreenMetrics& metrics) { screen_ = metrics; }
  // The wheel over the canvas: scrolls the sheet under it by this many canvas units.
  void Wheel(Point at, float units);
  // Every control and text of the last frame, as JSON (Shell::Layout).
  std::string Layout() const;
  void Pointer(PointerPhase phase, long long id, bool finger, Point at);
  void MouseLeft();
  void KeyEvent(Key key, bool down, bool repeat);
  // The page was hidden for `hiddenSeconds` before it shows again.
  void Visibility(bool visible, double hiddenSeconds);
  void Focus(bool focused);
  void Pasted(std::string text);  // the clipboard's text, or what the player typed in its place
  // A file the player chose or dropped: the browser's name for it (a label only, never a path),
  // its bytes, and whether the browser could read them at all.
  void Opened(std::string name, std::string text, bool readable);
  void FullscreenChanged(bool on);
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
  bool catchingUp() const { return shell_ && shell_->catchingUp(); }
  float catchUpProgress() const { return shell_ ? shell_->catchUpProgress() : 1; }
  host::GameHost* host() { return host_.get(); }
  // The notice at the bottom while it shows ("Saved", "Could not save"), else empty.
  std::string notice() const;
  // The tooltip's lines as the last frame drew them.
  std::vector<std::string> tooltip() const;
  bool SaveNow(const char* why);
  // The browser refused to keep a save (its quota, a storage error).
  void StorageFailed(const std::string& why);
  // The answer to a sync request the page fetched: status 0 with `error` when none came.
  void FetchDone(int id, int status, std::string body, std::string error);

 private:
  void Update(float dt);
  void Log(const std::string& line);
  void SaveSettings();
  // The restore points changed when a save did (a reset, a prestige, a paste or a restore
  // reloads the scene, which saves): to the browser's storage with it.
  void StoreStateIfChanged();

  // The platform, for the shell.
  Painter& BeginFrame() override;
  void EndFrame() override;
  void AskForClipboardText() override;
  void AskForCode() override;
  bool SetClipboardText(const std::string& text, std::string& error) override;
  std::string HandOverSaveText(std::string_view text) override;
  void ChooseFile() override;
  GivenFile ReadGivenFile(const std::string& name) override;
  void SetHandCursor(bool hand) override;
  bool SetFullscreen(bool on) override;
  double WallSeconds() override;

  Page& page_;
  WebOptions options_;
  std::unique_ptr<host::GameHost> host_;
  HouseAdService* houseAds_ = nullptr;
  FetchTransport* fetch_ = nullptr;  // the host owns it
  std::unique_ptr<CanvasPainter> painter_;
  // After the host, which it points into, and after the painter, whose pictures it holds.
  std::unique_ptr<Shell> shell_;
  Synth synth_{48000};
  std::vector<float> sound_;
  float pixelScale_ = 1;
  ScreenMetrics screen_;
  // The drawing last sent to the page, to tell a frame that changed nothing.
  std::vector<float> sentCommands_;
  std::string sentText_;
  std::vector<DrawnOp> sentOps_;
  bool sent_ = false;
  bool frameSent_ = false;

  bool hidden_ = false;
  bool focused_ = true;
  float lightClock_ = 0;
  double fpsStart_ = 0;
  int fpsFrames_ = 0;
  // The file the page handed over, until the shell reads it by its name.
  struct Given {
    std::string name, text;
    bool readable = false;
  };
  std::optional<Given> given_;
  // The copies the page offered, by source.
  std::map<int, services::SaveCopies::Copy> copies_;
  // What the state folder held when it last went to the browser's storage.
  std::string stateSignature_;
};

}  // namespace longhaul::frontend::web
