#include "frontend/web/WebApp.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/Engine.h"
#include "frontend/shell/HouseAdService.h"
#include "frontend/shell/SaveTransfer.h"
#include "frontend/shell/Settings.h"
#include "game/core/StorageService.h"
#include "game/core/Utils.h"
#include "game/persistence/SaveFolder.h"
#include "host/GameHost.h"

namespace longhaul::frontend::web {

namespace {

namespace fs = std::filesystem;

constexpr float kMaxFrameSeconds = 1.0f / 3.0f;  // a stall never teleports the car
constexpr float kLightPeriod = 0.1f;             // 10 frames a second while the page has no focus

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What a folder holds, as far as a save changes it: every file's name, node, size and time. A
// save renames new files into place, so each one written shows as a new node.
std::string Signature(const std::string& folder) {
  std::string out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out += it->path().string();
    out += ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ';';
  }
  return out;
}

}  // namespace

WebApp::WebApp(Page& page, WebOptions options) : page_(page), options_(std::move(options)) {}

WebApp::~WebApp() {
  shell_.reset();
  painter_.reset();
}

void WebApp::Log(const std::string& line) {
  if (host_) host_->engine().log().Write(line);
  else page_.Log(line);
}

bool WebApp::Start() {
  std::vector<std::string> settingsLog;
  Settings settings = SettingsFile::Load(options_.settingsPath, settingsLog);
  // A page opens in its tab whatever it was left in: a browser goes fullscreen only on a tap.
  settings.fullscreen = false;
  for (const std::string& line : settingsLog) page_.Log(line);
  std::error_code ec;
  fs::create_directories(options_.dataDir, ec);
  fs::create_directories(options_.stateDir, ec);
  try {
    host::HostOptions host;
    host.dataDir = options_.dataDir;
    host.stateDir = options_.stateDir;
    host.contentPath = options_.contentPath;
    host.fakeClock = false;
    host.autosave = true;
    host.makeAdService = [this](engine::Engine& engine) {
      auto service = std::make_unique<HouseAdService>(engine, HouseAdService::IntervalFrom(options_.contentPath));
      houseAds_ = service.get();
      return service;
    };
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
  shell_ = std::make_unique<Shell>(*host_, static_cast<Platform&>(*this), std::move(shellOptions), houseAds_);
  // What the start found is what the browser holds from now on.
  saveSignature_ = Signature(options_.dataDir);
  stateSignature_ = Signature(options_.stateDir);
  fpsStart_ = SteadySeconds();
  return true;
}

void WebApp::Frame(float dt, double catchUpBudgetMs, float pixelScale) {
  if (!shell_) return;
  pixelScale_ = pixelScale;
  const bool catchingUp = shell_->catchingUp();
  try {
    if (catchingUp) {
      shell_->CatchUp(catchUpBudgetMs / 1000.0);
    } else {
      dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);
      if (!focused_) {
        // Light running without the focus, as the desktop does: ten frames a second.
        lightClock_ += dt;
        if (lightClock_ >= kLightPeriod) {
          Update(lightClock_);
          lightClock_ = 0;
        }
      } else {
        Update(dt);
      }
    }
    CheckStorage();
    shell_->Draw();
  } catch (const std::exception& e) {
    Log(std::string("The frame did not run: ") + e.what());
  }
  if (catchingUp) return;
  ++fpsFrames_;
  const double now = SteadySeconds();
  if (now - fpsStart_ >= 0.5) {
    shell_->SetFps(static_cast<float>(fpsFrames_ / (now - fpsStart_)));
    fpsFrames_ = 0;
    fpsStart_ = now;
  }
}

void WebApp::Update(float dt) {
  shell_->Update(dt);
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
        shell_->MouseMoved(at);
        shell_->MouseButton(true, at);
        break;
      case PointerPhase::Move: shell_->MouseMoved(at); break;
      case PointerPhase::Up: shell_->MouseButton(false, at); break;
      case PointerPhase::Cancel:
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
  CheckStorage();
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
  CheckStorage();
}

void WebApp::Focus(bool focused) {
  if (!shell_ || focused == focused_) return;
  focused_ = focused;
  try {
    shell_->Focus(focused);
  } catch (const std::exception& e) {
    Log(std::string("The focus change did not run: ") + e.what());
  }
  CheckStorage();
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
  frames = std::clamp(frames, 0, 48000);
  sound_.resize(static_cast<std::size_t>(frames));
  synth_.Render(sound_.data(), frames);
  return sound_.data();
}

void WebApp::Close() {
  if (!shell_) return;
  shell_->Finish();
  CheckStorage();
}

double WebApp::RoadDistance() const { return services::StorageService::Money()->Distance(); }

double WebApp::GameTime() { return host_ ? host_->engine().time().time : 0; }

void WebApp::Wheel(Point at, float units) {
  if (shell_) shell_->Wheel(at, units);
}

std::string WebApp::Layout() const { return shell_ ? shell_->Layout().dump() : std::string("{}"); }

std::optional<Box> WebApp::BoxOf(const std::string& nameOrPath) {
  if (!shell_ || !host_->scene()) return std::nullopt;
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
  const bool saved = shell_->SaveNow(why);
  CheckStorage();
  return saved;
}

void WebApp::StorageFailed(const std::string& why) {
  if (shell_) shell_->SaveNotKept("the browser refused it: " + why);
  else page_.Log("The browser did not keep the save: " + why);
}

void WebApp::CheckStorage() {
  const std::uint64_t changes = services::SaveFolder::ChangesBegun();
  if (changes == saveChangesSeen_ && ++checksSinceLook_ < kLookEveryChecks) return;
  saveChangesSeen_ = changes;
  checksSinceLook_ = 0;
  std::string save = Signature(options_.dataDir);
  if (save != saveSignature_) {
    saveSignature_ = std::move(save);
    double stamp = 0;
    try {
      const engine::UtcTime left = core::Utils::GetDateTime(engine::UtcTime{});
      stamp = std::chrono::duration<double, std::milli>(left.time_since_epoch()).count();
    } catch (const std::exception&) {
      // A stamp the game cannot read counts as the oldest.
    }
    page_.StoreSave(stamp);
    // A save may come with a restore point (before a reset, a prestige, a paste).
    stateCheckDue_ = true;
  }
  if (stateCheckDue_) {
    stateCheckDue_ = false;
    std::string state = Signature(options_.stateDir);
    if (state != stateSignature_) {
      stateSignature_ = std::move(state);
      page_.StoreRestorePoints();
    }
  }
}

void WebApp::SaveSettings() {
  std::error_code ec;
  fs::create_directories(fs::path(options_.settingsPath).parent_path(), ec);
  std::string error;
  if (!SettingsFile::Save(options_.settingsPath, host_->settings().get(), error)) Log("Settings were not saved: " + error);
  else page_.StoreSettings();
}

Painter& WebApp::BeginFrame() {
  shell_->SetScreen(screen_);
  painter_->BeginFrame(pixelScale_);
  return *painter_;
}

void WebApp::EndFrame() { page_.Replay(painter_->commands(), painter_->text()); }

void WebApp::AskForClipboardText() { page_.AskForPaste(); }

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
  std::strftime(name, sizeof name, "longhaul-save-%Y%m%d-%H%M%S.txt", &local);
  page_.Download(name, std::string(text));
  return name;
}

void WebApp::ChooseFile() { page_.AskForFile(); }

Platform::GivenFile WebApp::ReadGivenFile(const std::string& name) {
  GivenFile file;
  file.refusalTitle = "This file cannot be read";
  if (!given_ || given_->name != name) {
    file.refusal = name + " is not there any more. Nothing was changed.";
  } else if (!given_->readable) {
    file.refusal = name + ": the browser could not read it. Nothing was changed.";
  } else if (given_->text.size() > SaveTransfer::kMaxTextFileBytes) {
    file.refusal = name + ": the file has " + std::to_string(given_->text.size()) + " bytes or more, more than the " +
                   std::to_string(SaveTransfer::kMaxTextFileBytes) + " a file of its kind can hold. Nothing was changed.";
  } else {
    file.read = true;
    file.refusalTitle.clear();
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

}  // namespace longhaul::frontend::web
