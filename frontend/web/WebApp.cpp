#include "frontend/web/WebApp.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/SizeOptimised.h"
#include "frontend/web/FetchTransport.h"
#include "frontend/web/FrameDamage.h"
#include "frontend/web/PageSyncStore.h"
#include "frontend/shell/HouseAdService.h"
#include "frontend/shell/SaveTransfer.h"
#include "frontend/shell/FramePacing.h"
#include "frontend/shell/Settings.h"
#include "frontend/web/BrowserSaveStorage.h"
#include "scene/ads/AdsBuilder.h"
#include "game/core/StorageService.h"
#include "game/core/Utils.h"
#include "game/persistence/DataController.h"
#include "host/GameHost.h"
#include "sync/client/SyncState.h"

namespace longhaul::frontend::web {

namespace {

namespace fs = std::filesystem;

constexpr float kMaxFrameSeconds = 1.0f / 3.0f;  // a stall never teleports the car
constexpr float kLightPeriod = 0.1f;             // 10 frames a second while the page has no focus

// Counts from an arbitrary point and never runs backwards, so only differences between two
// readings mean anything. A change of the device's clock does not disturb them.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What a folder holds, as far as a save changes it: every file's name, node, size and time. A
// save renames new files into place, so each one written shows as a new node.
std::string Signature(const std::string& folder) {
  // A folder that is missing or cannot be listed ends the loop through ec rather than throwing, so
  // a missing one gives an empty signature.
  std::string out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    // A file that vanished between the listing and this call is passed over, and folders are not
    // counted themselves, only the regular files in them.
    if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out += it->path().string();
    out += ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ';';
  }
  return out;
}

}  // namespace

// The page is held by reference and must outlive this object. Nothing is loaded or run until
// Start.
WebApp::WebApp(Page& page, WebOptions options) : page_(page), options_(std::move(options)) {}

WebApp::~WebApp() {
  shell_.reset();
  painter_.reset();
  host_.reset();
  services::DataController::UseStorage(nullptr);
}

void WebApp::OfferFile(int source, std::string name, std::vector<std::uint8_t> bytes) {
  copies_[source].files[std::move(name)] = std::move(bytes);
}

void WebApp::OfferCopy(int source, double generation, double stampMs, bool wellFormed) {
  services::SaveCopies::Copy& copy = copies_[source];
  copy.source = source == 0 ? "IndexedDB" : "the local copy";
  copy.wellFormed = wellFormed;
  // Whatever a damaged record says of itself, it orders nothing below zero.
  copy.version.generation = generation >= 1 && generation < 9.0e15 ? static_cast<std::uint64_t>(generation) : 0;
  copy.version.stampMs = stampMs >= 0 && stampMs < 1.0e15 ? stampMs : 0;
  if (!wellFormed) copy.files.clear();
}

// With a host, the line goes into the engine's log only, and the sink added in Start passes it on
// to the page. Writing to both would show it twice.
void WebApp::Log(const std::string& line) {
  if (host_) host_->engine().log().Write(line);
  else page_.Log(line);
}

// Starting runs once: compiled for size.
LONGHAUL_SIZE_OPTIMISED_BEGIN

bool WebApp::Start() {
  std::vector<std::string> settingsLog;
  Settings defaults;
  defaults.batterySaver = options_.phone;
  Settings settings = SettingsFile::Load(options_.settingsPath, settingsLog, defaults);
  // A page opens in its tab whatever it was left in: a browser goes fullscreen only on a tap.
  settings.fullscreen = false;
  for (const std::string& line : settingsLog) page_.Log(line);
  std::error_code ec;
  fs::create_directories(options_.dataDir, ec);
  fs::create_directories(options_.stateDir, ec);
  // The copy to start from, and from here on the place each save goes.
  std::vector<services::SaveCopies::Copy> copies;
  for (auto& [source, copy] : copies_) copies.push_back(std::move(copy));
  copies_.clear();
  const services::SaveCopies::Choice choice = services::SaveCopies::Choose(copies);
  std::vector<std::string> storageNotes = choice.notes;
  BrowserSaveStorage::Files files;
  services::SaveVersion version;
  if (choice.index >= 0) {
    const services::SaveCopies::Copy& chosen = copies[static_cast<std::size_t>(choice.index)];
    files = chosen.files;
    version = chosen.version;
    storageNotes.push_back("Save from " + chosen.source + " (generation " + std::to_string(version.generation) + ")");
  } else {
    storageNotes.push_back("No save in this browser: a new game");
  }
  services::DataController::UseStorage(std::make_shared<BrowserSaveStorage>(
      std::move(files), version, [this](const BrowserSaveStorage::Files& all, const services::SaveVersion& next) {
        page_.StoreSave(all, next);
        StoreStateIfChanged();
      }));
  for (const std::string& line : storageNotes) page_.Log(line);
  try {
    host::HostOptions host;
    host.dataDir = options_.dataDir;
    host.stateDir = options_.stateDir;
    host.contentPath = options_.contentPath;
    host.fakeClock = false;
    host.autosave = true;
    host.makeAdService = [this](engine::Engine& engine, const scene::Content& content) {
      auto service = std::make_unique<HouseAdService>(engine, scene::ReadAdSettings(content).houseAdvertIntervalSeconds);
      houseAds_ = service.get();
      return service;
    };
    host.syncServer = options_.syncServer;
    host.syncDevice = options_.syncDevice;
    host.makeSyncTransport = [this] {
      auto transport = std::make_unique<FetchTransport>(page_);
      fetch_ = transport.get();
      return std::unique_ptr<sync::Transport>(std::move(transport));
    };
    host.makeSyncStore = [this] { return std::unique_ptr<sync::SyncStateStore>(std::make_unique<PageSyncStore>(page_)); };
    host_ = std::make_unique<host::GameHost>(std::move(host));
  } catch (const std::exception& e) {
    page_.Log(std::string("longhaul: cannot start: ") + e.what());
    return false;
  }
  // The player's choices, over the defaults a new host starts from; the file and the sound
  // follow every change from here on, whoever makes it.
  host_->settings().Replace(settings);
  host_->settings().Subscribe([this](const Settings& now) {
    synth_.SetMuted(now.muted);
    SaveSettings();
  });
  engine::Log& log = host_->engine().log();
  for (const std::string& line : log.lines()) page_.Log(line);
  log.AddSink([this](const std::string& line) { page_.Log(line); });

  painter_ = std::make_unique<CanvasPainter>(
      [this](std::string_view text, bool bold, float size) { return page_.MeasureText(text, bold, size); },
      [this](int w, int h, std::span<const std::uint32_t> rgba) { return page_.MakeImage(w, h, rgba); });
  synth_.SetMuted(settings.muted);

  Shell::Options shellOptions;
  shellOptions.dataDir = "this browser";
  shellOptions.stateDir = options_.stateDir;
  shellOptions.saveFileRow = true;
  shellOptions.dropTarget = "the page";
  shellOptions.logHint = "The browser's console says why.";
  shellOptions.syncServer = options_.syncServer;
  shell_ = std::make_unique<Shell>(*host_, static_cast<Platform&>(*this), std::move(shellOptions), houseAds_);
  if (choice.damagedPassedOver)
    shell_->Notice("A damaged copy of the save was passed over; the game goes on from the intact one", true, 4.5f);
  // What the start found is what the browser holds from now on.
  stateSignature_ = Signature(options_.stateDir);
  fpsStart_ = SteadySeconds();
  return true;
}

LONGHAUL_SIZE_OPTIMISED_END

bool WebApp::Frame(float dt, double catchUpBudgetMs, float pixelScale, bool covered) {
  if (!shell_) return false;
  if (pixelScale != pixelScale_) sent_ = false;
  pixelScale_ = pixelScale;
  frameSent_ = false;
  const bool catchingUp = shell_->catchingUp();
  try {
    if (catchingUp) {
      shell_->CatchUp(catchUpBudgetMs / 1000.0);
    } else {
      dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);
      if (!focused_) {
        // Light running without the focus, as the desktop does: ten frames a second.
        lightClock_ += dt;
        // The page calls in at about that rate: a frame a little early still counts.
        if (lightClock_ >= kLightPeriod - 0.004f) {
          Update(lightClock_);
          lightClock_ = 0;
        }
      } else {
        Update(dt);
      }
    }
    if (covered) sent_ = false;  // the cover goes, and the canvas shows what it showed before it
    else shell_->Draw();
  } catch (const std::exception& e) {
    Log(std::string("The frame did not run: ") + e.what());
  }
  if (catchingUp) return frameSent_;
  if (frameSent_) ++fpsFrames_;
  const double now = SteadySeconds();
  if (now - fpsStart_ >= 0.5) {
    shell_->SetFps(static_cast<float>(fpsFrames_ / (now - fpsStart_)));
    fpsFrames_ = 0;
    fpsStart_ = now;
  }
  return frameSent_;
}

double WebApp::FramePeriod() const {
  const int target = host_ ? host_->engine().application().targetFrameRate : 60;
  return frontend::FramePeriod(target, host_ && host_->settings().get().batterySaver, !focused_);
}

void WebApp::Update(float dt) {
  shell_->Update(dt);
  // The shell moves first, so the cues and the hum belong to the state it has just reached.
  for (Cue cue : shell_->TakeCues()) synth_.Play(cue);
  synth_.SetHum(shell_->engineHumOn(), shell_->roadSpeed() / 1.5f);
}

void WebApp::Pointer(PointerPhase phase, long long id, bool finger, Point at) {
  if (!shell_) return;
  // A cancelled pointer lets go where nothing is, so it taps nothing.
  const Point nowhere{-1e6f, -1e6f};
  try {
    if (finger) {
      switch (phase) {
        case PointerPhase::Down: shell_->Finger(id, at, 1); break;
        case PointerPhase::Move: shell_->Finger(id, at, 0); break;
        case PointerPhase::Up: shell_->Finger(id, at, -1); break;
        case PointerPhase::Cancel: shell_->Finger(id, nowhere, -1); break;
      }
      return;
    }
    switch (phase) {
      case PointerPhase::Down:
        // The position goes ahead of the press, so the shell already has the mouse at this point
        // when the button goes down.
        shell_->MouseMoved(at);
        shell_->MouseButton(true, at);
        break;
      case PointerPhase::Move: shell_->MouseMoved(at); break;
      case PointerPhase::Up: shell_->MouseButton(false, at); break;
      case PointerPhase::Cancel:
        // The release goes out first, far from everything, and the move then gives the shell the
        // real position again.
        shell_->MouseButton(false, nowhere);
        shell_->MouseMoved(at);
        break;
    }
  } catch (const std::exception& e) {
    Log(std::string("Pointer not handled: ") + e.what());
  }
}

void WebApp::MouseLeft() {
  if (shell_) shell_->MouseLeft();
}

void WebApp::KeyEvent(Key key, bool down, bool repeat) {
  if (!shell_) return;
  ShellKey k = ShellKey::Escape;
  bool ctrl = false;
  switch (key) {
    case Key::GasPedal: k = ShellKey::Right; break;
    case Key::BrakePedal: k = ShellKey::Left; break;
    case Key::Tab1: k = ShellKey::Digit1; break;
    case Key::Tab2: k = ShellKey::Digit2; break;
    case Key::Tab3: k = ShellKey::Digit3; break;
    case Key::Garage: k = ShellKey::G; break;
    case Key::Escape: k = ShellKey::Escape; break;
    case Key::Mute: k = ShellKey::M; break;
    case Key::Debug: k = ShellKey::F3; break;
    case Key::Save:
      k = ShellKey::S;
      ctrl = true;
      break;
    case Key::Fullscreen: k = ShellKey::F11; break;
    default: return;
  }
  try {
    shell_->Key(k, down, repeat, ctrl);
  } catch (const std::exception& e) {
    Log(std::string("Key not handled: ") + e.what());
  }
}

void WebApp::Visibility(bool visible, double hiddenSeconds) {
  if (!shell_ || visible == !hidden_) return;
  hidden_ = !visible;
  try {
    // Hiding pauses the game, which saves; the storage takes it before the page can be gone.
    shell_->Background(!visible, visible ? hiddenSeconds : 0);
  } catch (const std::exception& e) {
    Log(std::string("The page's visibility change did not run: ") + e.what());
  }
}

void WebApp::Focus(bool focused) {
  if (!shell_ || focused == focused_) return;
  focused_ = focused;
  try {
    shell_->Focus(focused);
  } catch (const std::exception& e) {
    Log(std::string("The focus change did not run: ") + e.what());
  }
}

void WebApp::Pasted(std::string text) {
  if (!shell_) return;
  try {
    shell_->Pasted(std::move(text));
  } catch (const std::exception& e) {
    Log(std::string("The pasted text was not handled: ") + e.what());
  }
}

void WebApp::Opened(std::string name, std::string text, bool readable) {
  if (!shell_) return;
  // The browser's name for the file is only shown; it never becomes a path here.
  if (name.empty()) name = "The file";
  // The file is held only while FileGiven runs. The shell calls back into ReadGivenFile with the
  // same name during that call; afterwards given_ is emptied, even after an exception.
  given_ = Given{name, std::move(text), readable};
  try {
    shell_->FileGiven(name);
  } catch (const std::exception& e) {
    Log(std::string("The file was not handled: ") + e.what());
  }
  given_.reset();
}

void WebApp::FullscreenChanged(bool on) {
  if (shell_) shell_->FullscreenChanged(on);
}

const float* WebApp::RenderSound(int frames) {
  // At most 48000 samples are made, so a request for 96000 still yields 48000 and the caller must
  // not read past that. The pointer is good only until the next call, which reuses the buffer.
  frames = std::clamp(frames, 0, 48000);
  sound_.resize(static_cast<std::size_t>(frames));
  synth_.Render(sound_.data(), frames);
  return sound_.data();
}

void WebApp::Close() {
  if (!shell_) return;
  shell_->Finish();
}

double WebApp::RoadDistance() const { return services::StorageService::Money()->Distance(); }

double WebApp::GameTime() { return host_ ? host_->engine().time().time : 0; }

void WebApp::Wheel(Point at, float units) {
  if (shell_) shell_->Wheel(at, units);
}

std::string WebApp::Layout() const { return shell_ ? shell_->Layout().dump() : std::string("{}"); }

std::optional<Box> WebApp::BoxOf(const std::string& nameOrPath) {
  if (!shell_ || !host_->scene()) return std::nullopt;
  // The page's own controls are tried first, so a caption wins over a scene object with the same
  // name. A path that Resolve throws on gives no box.
  if (const HitTarget* hit = shell_->view().Named(nameOrPath)) return hit->box;
  try {
    return shell_->view().DrawnBox(&host_->Resolve(nameOrPath));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string WebApp::notice() const {
  if (!shell_) return {};
  const ChromeModel& model = shell_->chrome();
  return model.noticeAge < model.noticeSeconds ? model.notice : std::string();
}

std::vector<std::string> WebApp::tooltip() const { return shell_ ? shell_->tooltipShown() : std::vector<std::string>{}; }

bool WebApp::SaveNow(const char* why) {
  if (!shell_) return false;
  return shell_->SaveNow(why);
}

void WebApp::StorageFailed(const std::string& why) {
  if (shell_) shell_->SaveNotKept("the browser refused it: " + why);
  else page_.Log("The browser did not keep the save: " + why);
}

void WebApp::StoreStateIfChanged() {
  std::string state = Signature(options_.stateDir);
  if (state == stateSignature_) return;
  stateSignature_ = std::move(state);
  page_.StoreRestorePoints();
}

void WebApp::SaveSettings() {
  std::error_code ec;
  fs::create_directories(fs::path(options_.settingsPath).parent_path(), ec);
  std::string error;
  // Only a file that was written goes on to the browser's storage; a failure to make the folder
  // above shows up here as a failed save.
  if (!SettingsFile::Save(options_.settingsPath, host_->settings().get(), error)) Log("Settings were not saved: " + error);
  else page_.StoreSettings();
}

Painter& WebApp::BeginFrame() {
  shell_->SetScreen(screen_);
  painter_->BeginFrame(pixelScale_);
  return *painter_;
}

// Drawing costs the page far more than comparing what would be drawn: a still scene (a standing
// car, an open panel) is drawn once, and where little changes (the sun's rays turning behind the
// hills, a number) the page draws that part of the canvas again and keeps the rest.
void WebApp::EndFrame() {
  const std::vector<float>& commands = painter_->commands();
  const std::string& text = painter_->text();
  std::vector<Box> damage;
  const bool whole = !sent_;
  if (!whole) {
    // A couple of the page's pixels around each change for the antialiased edges.
    const Box screen = shell_->screen() ? shell_->screen()->visible() : Box{0, 0, engine::kCanvasWidth, engine::kCanvasHeight};
    damage = FrameDamage({sentCommands_, sentText_, sentOps_}, {commands, text, painter_->ops()}, painter_->solid(),
                         painter_->redrawn(), screen, 2 / pixelScale_);
    if (damage.empty() && !painter_->changesPictures()) return;
  }
  sentCommands_.assign(commands.begin(), commands.end());
  sentText_.assign(text);
  sentOps_.assign(painter_->ops().begin(), painter_->ops().end());
  sent_ = true;
  frameSent_ = true;
  page_.Replay(commands, text, whole ? nullptr : &damage);
}

void WebApp::SolidRows(int picture, int from, int to) {
  if (painter_) painter_->SolidRows(picture, from, to);
}

void WebApp::AskForClipboardText() { page_.AskForPaste(); }

// True means the request was passed on. CopyText reports nothing back, so the error text is left
// untouched.
bool WebApp::SetClipboardText(const std::string& text, std::string&) {
  // Where the browser refuses, the page shows the text for the player to copy themselves.
  page_.CopyText(text);
  return true;
}

std::string WebApp::HandOverSaveText(std::string_view text) {
  // Named as the desktop names its copies, so a player finds them the same way.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) throw std::runtime_error("the browser gives no time of day");
  char name[64];
  // With a four-digit year the name has 14 + 8 + 1 + 6 + 4 = 33 characters, well within the 64
  // bytes.
  std::strftime(name, sizeof name, "longhaul-save-%Y%m%d-%H%M%S.txt", &local);
  page_.Download(name, std::string(text));
  return name;
}

void WebApp::ChooseFile() { page_.AskForFile(); }

Platform::GivenFile WebApp::ReadGivenFile(const std::string& name) {
  GivenFile file;
  file.refusalTitle = "This file cannot be read";
  // The name must match the file now held, so a late request, or one for another file, gets a
  // refusal instead of the wrong text.
  if (!given_ || given_->name != name) {
    file.refusal = name + " is not there any more. Nothing was changed.";
  } else if (!given_->readable) {
    // Size is tested after readability, and a file of exactly the limit is still accepted.
    file.refusal = name + ": the browser could not read it. Nothing was changed.";
  } else if (given_->text.size() > SaveTransfer::kMaxTextFileBytes) {
    file.refusal = name + ": the file has " + std::to_string(given_->text.size()) + " bytes or more, more than the " +
                   std::to_string(SaveTransfer::kMaxTextFileBytes) + " a file of its kind can hold. Nothing was changed.";
  } else {
    file.read = true;
    file.refusalTitle.clear();
    // Moved rather than copied, since the file may be large; given_ no longer has the text after
    // this.
    file.text = std::move(given_->text);
  }
  return file;
}

void WebApp::SetHandCursor(bool hand) { page_.SetHandCursor(hand); }

bool WebApp::SetFullscreen(bool on) {
  // The browser answers later, if at all: the page reports the change when it happens.
  page_.SetFullscreen(on);
  return false;
}

double WebApp::WallSeconds() { return SteadySeconds(); }

void WebApp::AskForCode() { page_.AskForCode(); }

void WebApp::FetchDone(int id, int status, std::string body, std::string error) {
  if (fetch_) fetch_->Answered(id, sync::HttpResponse{status, std::move(body), std::move(error)});
}

}  // namespace longhaul::frontend::web
