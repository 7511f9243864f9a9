#include "frontend/sdl/WindowApp.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <iterator>

#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "frontend/sdl/FontLocator.h"
#include "frontend/shell/AppIcon.h"
#include "frontend/shell/FramePacing.h"
#include "frontend/shell/FrameStats.h"
#include "frontend/shell/HouseAdService.h"
#include "frontend/shell/PngImage.h"
#include "frontend/shell/SaveTransfer.h"
#include "frontend/shell/Settings.h"
#include "sync/desktop/CurlTransport.h"
#include "sync/desktop/StateFile.h"
#include "game/persistence/AtomicFile.h"
#include "scene/ads/AdsBuilder.h"
#include "host/GameHost.h"

namespace longhaul::frontend::sdl {

namespace {

namespace fs = std::filesystem;

// Set by the signal handler and polled by the loops, so a stop takes effect between frames and
// Finish still runs.
std::atomic<bool> g_stopRequested{false};

// Only stores the flag: a handler may interrupt any code, so logging, allocating or calling SDL
// here could deadlock or corrupt state.
extern "C" void OnStopSignal(int) { g_stopRequested.store(true); }

constexpr float kMaxFrameSeconds = 1.0f / 3.0f;   // a stall never teleports the car
// Headless frames advance by this fixed step whatever the machine's speed, so 60 frames are one
// second of game time.
constexpr float kHeadlessDt = 1.0f / 60.0f;
// 4 << 20 is 4,194,304 bytes, or 4 MiB; a log larger than this is set aside when Start runs.
constexpr std::uintmax_t kLogRotateBytes = 4u << 20;

// The CPU time the whole process has used, on every thread (a renderer's own threads too): what
// a frame costs, whatever else the machine is doing.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  // Whole seconds and nanoseconds come apart: 2 s and 500,000,000 ns give 2.5.
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr const char* kNoDisplayHint =
    "longhaul: start it on a desktop; without a display, `longhaul --frames N --screenshot FILE.png` plays N frames "
    "and writes the last one to a picture\n";

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? std::string("\"") + display + "\", which answers nothing" : std::string("not set");
}

// A driver that opens a window someone can see, or one this run asked for by name.
bool ShowsAWindow() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && *asked;
}

// The OpenGL renderer's own name ("llvmpipe (LLVM 15.0.6, 256 bits)"), empty when the renderer
// just made is not OpenGL.
std::string GlRendererName() {
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  if (!context) return {};
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : std::string();
}

// Seconds on SDL's performance counter. Its zero point is arbitrary, so only the difference
// between two readings means anything.
double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

}  // namespace

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "swr ", "software rasterizer", "software renderer", "gdi generic", "lavapipe"})
    if (name.find(software) != std::string::npos) return true;
  return name == "swr";
}

// Run does not call this. Start turns SDL's own handlers off, so without this call SIGINT and
// SIGTERM keep the effect they had before, by default ending the process with no Finish.
void WindowApp::InstallSignalHandlers() {
  struct sigaction action{};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

WindowApp::WindowApp(LaunchOptions options) : options_(std::move(options)) {}

// The order matters. The shell was built on the host and on this object, so it goes first; the
// painter holds a reference to the glyph cache, so it goes before the cache; both use the
// renderer, so they go before it; and the window outlives its renderer. Pointers Start never
// filled are skipped, so this also works after a failed Start.
WindowApp::~WindowApp() {
  for (SDL_Cursor* c : cursors_)
    if (c) SDL_FreeCursor(c);
  shell_.reset();
  audio_.reset();
  painter_.reset();
  glyphs_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// Once the host exists, lines go to the engine's log, and the sink added in Start spreads them.
// Before that they go to stderr and are kept in earlyLog_ for Start to copy into the log file.
void WindowApp::Log(const std::string& line) {
  if (host_) {
    host_->engine().log().Write(line);
    return;
  }
  std::cerr << line << "\n";
  earlyLog_.push_back(line);
}

int WindowApp::Run() {
  // A failed Start gives 2 unless a more exact code was set. Loop may set 1, for example when a
  // headless screenshot cannot be written.
  if (!Start()) return exitCode_ ? exitCode_ : 2;
  Loop();
  Finish();
  return exitCode_;
}

bool WindowApp::Start() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "longhaul: cannot open a window: " << SDL_GetError() << "\n" << kNoDisplayHint;
    return false;
  }
  // Without a display SDL falls back on a driver that shows nothing: a game nobody sees would
  // run on, autosaving, until killed. Only a run that asked for such a driver gets one.
  if (!options_.frames && !ShowsAWindow()) {
    std::cerr << "longhaul: no display to open the window on (DISPLAY is " << DisplayName()
              << ", and no Wayland display either)\n" << kNoDisplayHint;
    exitCode_ = 1;
    SDL_Quit();
    return false;
  }

  settingsPath_ = SettingsFile::DefaultPath();
  std::vector<std::string> settingsLog;
  Settings settings = SettingsFile::Load(settingsPath_, settingsLog);
  settings.fullscreen = options_.fullscreen;
  // Before the log file is open: stderr is where a player starting from a terminal looks.
  for (const std::string& line : settingsLog) Log(line);

  try {
    dataDir_ = engine::ResolveDataFolder(options_.dataDir);
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
  } catch (const std::exception& e) {
    std::cerr << "longhaul: cannot start: " << e.what() << "\n";
    return false;
  }
  // Without a state folder the game runs on, only without restore points.
  try {
    stateDir_ = engine::ResolveStateFolder(options_.stateDir);
  } catch (const std::exception& e) {
    earlyLog_.push_back(std::string("No restore points are kept: ") + e.what());
  }
  // The log is the game's state, not the player's data: it lives in the state folder, and
  // without one only on stderr. One older log is kept beside the current one, so years of play
  // do not fill the disk.
  if (!stateDir_.empty()) {
    std::error_code ec;
    fs::create_directories(stateDir_, ec);
    const fs::path logPath = fs::path(stateDir_) / "longhaul.log";
    std::error_code sizeError;
    if (fs::file_size(logPath, sizeError) > kLogRotateBytes && !sizeError)
      fs::rename(logPath, fs::path(stateDir_) / "longhaul.log.1", ec);
    try {
      logFile_.emplace(services::AtomicFile::OpenForAppend(logPath.string()));
    } catch (const std::runtime_error& e) {
      std::cerr << "longhaul: no log file: " << e.what() << "\n";
    }
  }

  const bool headless = options_.frames.has_value();
  try {
    host::HostOptions host;
    host.dataDir = dataDir_;
    host.stateDir = stateDir_;
    host.seed = options_.seed;
    host.contentPath = options_.contentPath;
    host.fakeClock = headless;
    host.autosave = !headless;
    host.developerTools = options_.developerTools;
    if (!headless || options_.houseAdverts)
      host.makeAdService = [this](engine::Engine& engine, const scene::Content& content) {
        auto service = std::make_unique<HouseAdService>(engine, scene::ReadAdSettings(content).houseAdvertIntervalSeconds);
        houseAds_ = service.get();
        return service;
      };
    host.syncServer = options_.syncServer;
    host.syncDevice = options_.syncDevice;
    // The network on a thread of its own; the device's token in a file of its own.
    host.makeSyncTransport = [] { return std::unique_ptr<sync::Transport>(std::make_unique<sync::CurlTransport>()); };
    if (!stateDir_.empty()) {
      const std::string folder = stateDir_;
      host.makeSyncStore = [folder] { return std::unique_ptr<sync::SyncStateStore>(std::make_unique<sync::StateFile>(folder)); };
    }
    ownHost_ = std::make_unique<host::GameHost>(std::move(host));
    host_ = ownHost_.get();
  } catch (const std::exception& e) {
    std::cerr << "longhaul: cannot start: " << e.what() << "\n";
    AppendToLog(std::string("longhaul: cannot start: ") + e.what());
    return false;
  }
  // The player's choices, over the defaults a new host starts from, before the scene's start
  // round writes its labels.
  host_->settings().Replace(settings);
  // From here on the settings file follows every change, whoever made it.
  host_->settings().Subscribe([this](const Settings& now) {
    if (audio_) audio_->SetMuted(now.muted);
    SaveSettings();
  });
  // The log so far, then every line as it comes: to stderr and to the log file.
  engine::Log& log = host_->engine().log();
  auto sink = [this](const std::string& line) {
    std::cerr << line << "\n";
    AppendToLog(line);
  };
  for (const std::string& line : log.lines()) sink(line);
  log.AddSink(sink);
  for (const std::string& line : earlyLog_) AppendToLog(line);
  earlyLog_.clear();

  Shell::Options shellOptions;
  shellOptions.dataDir = dataDir_;
  shellOptions.stateDir = stateDir_;
  shellOptions.tab = options_.tab;
  shellOptions.syncServer = options_.syncServer;
  shellOptions.typesCodes = true;
  shellOptions.editsSyncServer = true;
  shell_ = std::make_unique<Shell>(*host_, static_cast<Platform&>(*this), std::move(shellOptions), houseAds_);
  if (options_.script) {
    std::string error;
    if (!shell_->LoadScript(*options_.script, error)) {
      std::cerr << "longhaul: " << error << "\n";
      return false;
    }
  }

  int width = settings.windowWidth, height = settings.windowHeight;
  if (options_.windowed) std::tie(width, height) = *options_.windowed;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Long Haul", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    std::cerr << "longhaul: cannot open a window: " << SDL_GetError() << "\n";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 480, 270);
  const RgbaImage icon = MakeAppIcon(128);
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                                                 icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && std::string(driver) == "offscreen";
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  const bool askedSoftware = options_.renderer == RendererChoice::Software || std::getenv("LONGHAUL_SOFTWARE_RENDERER");
  bool presentsDirectly = offscreen || askedSoftware;
  if (!offscreen && !askedSoftware) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // OpenGL on a software rasteriser draws the same pictures for two to three times the CPU of
  // SDL's own software renderer: take that one, unless the player or SDL_RENDER_DRIVER chose.
  if (renderer_ && options_.renderer == RendererChoice::Automatic && !(asked && *asked)) {
    const std::string rasteriser = GlRendererName();
    if (IsSoftwareRasteriser(rasteriser)) {
      Log("OpenGL here is " + rasteriser + ", drawn on the CPU: the window uses SDL's software renderer instead");
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      presentsDirectly = true;
    }
  }
  // Left to itself SDL shows a software renderer's frame as a texture of OpenGL, where it can:
  // on a CPU rasteriser that is a second frame drawn on the CPU, about three times what the
  // frame cost. Shown as it is (shared memory on X11), it costs next to nothing. An offscreen
  // window is shown to nobody. Where SDL_RENDER_DRIVER chose, SDL keeps its own way, and
  // SDL_FRAMEBUFFER_ACCELERATION in the environment always decides.
  if (presentsDirectly) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::cerr << "longhaul: cannot draw in the window: " << SDL_GetError() << "\n";
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  const FontFiles fonts = LocateFonts();
  glyphs_ = std::make_unique<GlyphCache>(renderer_, fonts.regular, fonts.bold);
  if (!glyphs_->usable()) Log("No usable font was found (DejaVu Sans); the window shows no text");
  painter_ = std::make_unique<SdlPainter>(renderer_, *glyphs_);
  digest_ = std::make_unique<FrameDigest>(*painter_);

  std::string audioError;
  audio_ = std::make_unique<SdlAudio>(audioError);
  if (!audio_->open()) Log("No sound: " + audioError);
  audio_->SetMuted(settings.muted);

  return true;
}

// Also runs from the settings subscriber. A failed save is logged and play goes on.
void WindowApp::SaveSettings() {
  std::string error;
  if (!SettingsFile::Save(settingsPath_, host_->settings().get(), error)) Log("Settings were not saved: " + error);
}

// False before the window exists or when SDL refuses; 0 as the flag means back to a plain window.
bool WindowApp::SetFullscreen(bool on) {
  return window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

Painter& WindowApp::BeginFrame() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // The layout works in the window's points; a high-density display has more pixels to each.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (shell_ && ww > 0 && wh > 0)
    shell_->SetScreen({static_cast<float>(ww), static_cast<float>(wh), static_cast<float>(w) / static_cast<float>(ww), {}});
  if (probing_) {
    painter_->BeginMeasuring(w, h);
    digest_->Begin(w, h);
    return *digest_;
  }
  painter_->BeginFrame(w, h);
  return *painter_;
}

void WindowApp::EndFrame() {
  if (!probing_) painter_->EndFrame();
}

bool WindowApp::DrawIfChanged() {
  const bool screenshot = shell_->TakeScreenshotRequest();
  // The frame's drawing is summed up first, which costs a part of drawing it. While the picture
  // changes frame after frame (driving), every other frame is drawn without asking: a picture
  // that stops moving is drawn at most twice more than it needed.
  const bool ask = !movedLastFrame_ || redraw_ || screenshot;
  if (ask) {
    probing_ = true;
    shell_->Draw();
    probing_ = false;
    const bool same = shownDigest_ == digest_->value();
    if (!redraw_ && !screenshot && same) {
      movedLastFrame_ = false;
      return false;
    }
    // Against a frame drawn without asking nothing is known to have moved.
    movedLastFrame_ = shownDigest_ && !same;
    shownDigest_ = digest_->value();
  } else {
    movedLastFrame_ = false;
    shownDigest_.reset();
  }
  redraw_ = false;
  shell_->Draw();
  if (screenshot) TakeScreenshot();
  SDL_RenderPresent(renderer_);
  return true;
}

// Answers at once and in every case: an empty or unreadable clipboard reaches Pasted as empty
// text. SDL hands over ownership of its string, so it is freed here.
void WindowApp::AskForClipboardText() {
  std::string text;
  if (SDL_HasClipboardText()) {
    if (char* clip = SDL_GetClipboardText()) {
      text = clip;
      SDL_free(clip);
    }
  }
  shell_->Pasted(std::move(text));
}

bool WindowApp::SetClipboardText(const std::string& text, std::string& error) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

std::string WindowApp::HandOverSaveText(std::string_view text) {
  return SaveTransfer::WriteCopy(text, SaveTransfer::DocumentsFolder(), std::time(nullptr));
}

Platform::GivenFile WindowApp::ReadGivenFile(const std::string& path) {
  SaveTransfer::HandedFile file = SaveTransfer::ReadHandedFile(path);
  return {file.read, std::move(file.text), std::move(file.refusalTitle), std::move(file.refusal)};
}

// Each cursor is made on first use and kept for the destructor. If SDL cannot make one, the
// current cursor stays and the next call tries again.
void WindowApp::SetHandCursor(bool hand) {
  if (!cursors_[0]) cursors_[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  if (!cursors_[1]) cursors_[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (SDL_Cursor* c = cursors_[hand ? 1 : 0]) SDL_SetCursor(c);
}

double WindowApp::WallSeconds() { return Now(); }

// SDL reports pointers in window units, while the painter works in output pixels. In a window 1280
// units wide with 2560 pixels, x = 100 becomes pixel 200 before the painter maps it to the canvas.
// A zero window size, which would divide by zero, gives a factor of 1.
Point WindowApp::ToCanvas(float windowX, float windowY) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1;
  const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1;
  return painter_->ToCanvas(windowX * sx, windowY * sy);
}

void WindowApp::HandleKey(const SDL_KeyboardEvent& key, bool down) {
  if (down && (key.keysym.sym == SDLK_BACKSPACE || key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER)) {
    shell_->TextKey(key.keysym.sym != SDLK_BACKSPACE);
    return;
  }
  std::optional<ShellKey> k;
  switch (key.keysym.sym) {
    case SDLK_RIGHT: k = ShellKey::Right; break;
    case SDLK_UP: k = ShellKey::Up; break;
    case SDLK_LEFT: k = ShellKey::Left; break;
    case SDLK_DOWN: k = ShellKey::Down; break;
    case SDLK_1: k = ShellKey::Digit1; break;
    case SDLK_2: k = ShellKey::Digit2; break;
    case SDLK_3: k = ShellKey::Digit3; break;
    case SDLK_g: k = ShellKey::G; break;
    case SDLK_ESCAPE: k = ShellKey::Escape; break;
    case SDLK_m: k = ShellKey::M; break;
    case SDLK_q: k = ShellKey::Q; break;
    case SDLK_s: k = ShellKey::S; break;
    case SDLK_F3: k = ShellKey::F3; break;
    case SDLK_F11: k = ShellKey::F11; break;
    case SDLK_F12: k = ShellKey::F12; break;
    default: return;
  }
  shell_->Key(*k, down, key.repeat != 0, (key.keysym.mod & KMOD_CTRL) != 0);
}

void WindowApp::HandleEvent(const SDL_Event& e) {
  try {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!focused_) break;
            focused_ = false;
            shell_->Focus(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (focused_) break;
            focused_ = true;
            shell_->Focus(true);
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            exposed_ = true;
            redraw_ = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // X shows, hides and shows a new window before it is first drawn: that is no trip
            // to the background.
            if (minimized_ || (e.window.event == SDL_WINDOWEVENT_HIDDEN && !exposed_)) break;
            minimized_ = true;
            shell_->Background(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            redraw_ = true;
            if (!minimized_) break;
            minimized_ = false;
            shell_->Background(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            redraw_ = true;
            if (!host_->settings().get().fullscreen && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) {
              const int w = e.window.data1, h = e.window.data2;
              host_->settings().Change([w, h](Settings& s) {
                s.windowWidth = w;
                s.windowHeight = h;
              });
            }
            break;
          case SDL_WINDOWEVENT_LEAVE: shell_->MouseLeft(); break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        shell_->MouseMoved(ToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        shell_->MouseButton(e.type == SDL_MOUSEBUTTONDOWN,
                            ToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        // A notch of the wheel scrolls a sheet by about a row.
        const float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        shell_->Wheel(ToCanvas(static_cast<float>(mx), static_cast<float>(my)), -notches * sign * 80);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        const Point at = ToCanvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        // Fingers are pointers of their own, apart from the mouse (pointer 0).
        const long long id = 1 + (static_cast<long long>(e.tfinger.touchId & 0xFFFF) << 32) +
                             (static_cast<long long>(e.tfinger.fingerId) & 0xFFFFFFFF);
        shell_->Finger(id, at, e.type == SDL_FINGERDOWN ? 1 : e.type == SDL_FINGERUP ? -1 : 0);
        break;
      }
      case SDL_DROPFILE:
        if (e.drop.file) {
          const std::string path = e.drop.file;
          SDL_free(e.drop.file);
          shell_->FileGiven(path);
        }
        break;
      case SDL_TEXTINPUT: shell_->TextInput(e.text.text); break;
      case SDL_KEYDOWN: HandleKey(e.key, true); break;
      case SDL_KEYUP: HandleKey(e.key, false); break;
      default: break;
    }
  } catch (const std::exception& ex) {
    Log(std::string("Window event not handled: ") + ex.what());
  }
}

void WindowApp::Update(float dt) {
  shell_->Update(dt);
  if (shell_->quitRequested()) quit_ = true;
  // Cues are taken after the step, so its sounds play in the same frame, even one that asks to
  // quit.
  for (Cue cue : shell_->TakeCues()) audio_->Play(cue);
  // The hum's level is the road speed over 1.5: a speed of 0.75 gives 0.5.
  audio_->SetHum(shell_->engineHumOn(), shell_->roadSpeed() / 1.5f);
}

void WindowApp::AppendToLog(const std::string& line) {
  if (!logFile_) return;
  const std::string text = line + "\n";
  // One write a line, so a line is never split between two writers; a full disk loses the line.
  if (::write(logFile_->get(), text.data(), text.size()) < 0) return;
}

// Must run after drawing and before SDL_RenderPresent, since the back buffer's content is
// undefined once presented.
bool WindowApp::WriteScreenshot(const std::string& path) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  RgbaImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)};
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), w * 4) != 0) {
    std::cerr << "longhaul: cannot read the picture back: " << SDL_GetError() << "\n";
    return false;
  }
  // Bytes 3, 7, 11 and so on are alpha; at 255 the picture is opaque whatever blending left there.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  std::string error;
  if (!PngImage::Write(path, image, error)) {
    std::cerr << "longhaul: " << error << "\n";
    return false;
  }
  return true;
}

void WindowApp::TakeScreenshot() {
  const std::time_t now = std::time(nullptr);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "longhaul-%Y%m%d-%H%M%S", std::localtime(&now));
  const std::string pictures = ScreenshotFolder();
  if (pictures.empty()) {
    Log("Screenshot not saved: no pictures folder (HOME is not set)");
    shell_->Notice("Could not save the screenshot", true);
    return;
  }
  const fs::path folder = pictures;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Two pictures in one second must not overwrite each other: the second is "-2", and so on.
  std::string path;
  for (int n = 1; n <= 100; ++n) {
    path = (folder / (std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".png")).string();
    // A name anything takes, a link that leads nowhere too, is not this picture's.
    if (!services::AtomicFile::Taken(path)) break;
  }
  if (services::AtomicFile::Taken(path)) {
    Log("Screenshot not saved: too many pictures in " + folder.string() + " this second");
    shell_->Notice("Could not save the screenshot", true);
    return;
  }
  if (WriteScreenshot(path)) {
    Log("Screenshot saved to " + path);
    shell_->Notice("Screenshot saved", false);
  } else {
    shell_->Notice("Could not save the screenshot", true);
  }
}

// The honest floor of a composed frame: one full-window picture, blended, and presented.
void WindowApp::PresentOnePicture() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  painter_->BeginFrame(w, h);
  painter_->DrawPicture({"full-window"}, {0, 0, kCanvasWidth, kCanvasHeight}, [](Painter& p) {
    p.FillGradient({0, 0, kCanvasWidth, kCanvasHeight}, 0, Rgba{0x6F, 0xB6, 0xF2, 0xF0}, Rgba{0x0B, 0x10, 0x26, 0xF0});
  });
  painter_->EndFrame();
  SDL_RenderPresent(renderer_);
}

void WindowApp::RunPictureFloor() {
  const double began = Now();
  double last = began;
  while (!quit_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (g_stopRequested.load() || (options_.closeAfter && Now() - began >= *options_.closeAfter)) quit_ = true;
    if (quit_) break;
    const double wait = FramePeriod(host_->engine().application().targetFrameRate, false, false) - (Now() - last);
    if (wait > (vsync_ ? 0.002 : 0.0005)) {
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max(1.0, wait * 1000.0)))) HandleEvent(e);
      continue;
    }
    last = Now();
    PresentOnePicture();
  }
}

void WindowApp::RunStats() {
  FrameStats stats(*options_.frames);
  auto frame = [this](double& update, double& draw) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    const double t0 = CpuSeconds();
    Update(kHeadlessDt);
    const double t1 = CpuSeconds();
    if (quit_) return;
    shell_->Draw();
    SDL_RenderPresent(renderer_);
    draw += CpuSeconds() - t1;
    update += t1 - t0;
  };
  auto onePicture = [this] { PresentOnePicture(); };
  for (FrameStats::Row& row : stats.rows()) {
    shell_->SelectTab(row.tab);
    double ignored = 0;
    for (int i = 0; i < stats.warmUp() && !quit_; ++i) {
      frame(ignored, ignored);
      onePicture();
    }
    const std::uint64_t before = painter_->texturesMade();
    for (long long i = 0; i < stats.frames() && !quit_ && !g_stopRequested.load(); ++i) {
      frame(row.update, row.draw);
      // The floor, in the same run and at the same size: the frame cleared and presented.
      const double t0 = CpuSeconds();
      SDL_SetRenderDrawColor(renderer_, 0x0E, 0x12, 0x20, 0xFF);
      SDL_RenderClear(renderer_);
      SDL_RenderPresent(renderer_);
      row.empty += CpuSeconds() - t0;
      const double t1 = CpuSeconds();
      onePicture();
      row.picture += CpuSeconds() - t1;
    }
    row.textures = painter_->texturesMade() - before;
  }
  if (quit_ || g_stopRequested.load()) {
    std::cerr << "longhaul: the game closed before the figures were complete\n";
    exitCode_ = 1;
    return;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  std::fputs(stats.Report(w, h, info.name ? info.name : "?").c_str(), stdout);
  std::fflush(stdout);
}

void WindowApp::Loop() {
  if (options_.frames && options_.stats) {
    RunStats();
    return;
  }
  if (options_.pictureFloor) {
    RunPictureFloor();
    return;
  }
  if (options_.frames) {
    // Headless: fixed frames on the fake clock, as fast as they run; only the last is drawn.
    // While the sound is recorded to a file, each frame waits for its time, so the recording
    // holds each sound where its frame was.
    const bool paced = audio_->recording();
    const double start = Now();
    for (long long i = 0; i < *options_.frames && !quit_ && !g_stopRequested.load(); ++i) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) HandleEvent(e);
      Update(kHeadlessDt);
      if (paced)
        while (Now() < start + static_cast<double>(i + 1) * kHeadlessDt && !g_stopRequested.load()) SDL_Delay(1);
    }
    if (!quit_) {
      shell_->Draw();
      if (options_.screenshot && !WriteScreenshot(*options_.screenshot)) exitCode_ = 1;
      // An F12 in the script takes its picture of the one frame drawn.
      if (shell_->TakeScreenshotRequest()) TakeScreenshot();
      SDL_RenderPresent(renderer_);
    }
    return;
  }
  double last = Now();
  const double began = last;
  // When the next frame is due: kept one period on from the last due time, so a frame let go a
  // little early does not make the next one early too and the rate stays the one asked for.
  double due = last;
  double fpsStart = last;
  int fpsFrames = 0;
  long long drawn = 0, updates = 0;
  while (!quit_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (g_stopRequested.load()) quit_ = true;
    if (options_.closeAfter && Now() - began >= *options_.closeAfter) quit_ = true;
    if (quit_) break;
    const bool light = !focused_ || minimized_;
    const double period = FramePeriod(host_->engine().application().targetFrameRate,
                                      host_->settings().get().batterySaver, light);
    double now = Now();
    // Paced by sleeping whatever the display's vsync: a fast display, or none, does not make the
    // game draw faster than it asks. Presenting on vsync may hold a frame a little past its time,
    // so a wait shorter than that is not taken.
    const double wait = due - now;
    if (wait > (vsync_ ? 0.002 : 0.0005)) {
      // Wake for input, or when the next frame is due.
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max(1.0, wait * 1000.0)))) HandleEvent(e);
      continue;
    }
    // A frame a whole period late (a stall, a slow present) starts the count afresh rather than
    // hurrying to make up the frames it missed.
    due = now - due < period ? due + period : now + period;
    const float dt = std::clamp(static_cast<float>(now - last), 0.0f, kMaxFrameSeconds);
    last = now;
    Update(dt);
    ++updates;
    if (quit_) break;
    if (!minimized_ && DrawIfChanged()) {
      ++drawn;
      ++fpsFrames;
    }
    now = Now();
    if (now - fpsStart >= 0.5) {
      shell_->SetFps(static_cast<float>(fpsFrames / (now - fpsStart)));
      fpsFrames = 0;
      fpsStart = now;
    }
  }
  if (options_.closeAfter) {
    const double seconds = std::max(1e-9, Now() - began);
    std::printf("window frames drawn %.1f a second, updated %.1f a second, over %.1f s\n",
                static_cast<double>(drawn) / seconds, static_cast<double>(updates) / seconds, seconds);
    std::fflush(stdout);
  }
}

// The shell finishes first, so settings it changes on the way out are in the save. Headless runs
// skip this last save.
void WindowApp::Finish() {
  if (shell_) shell_->Finish();
  if (!options_.frames) SaveSettings();
}

}  // namespace longhaul::frontend::sdl
