// The page's entry points: the page script calls these (named lh_*), and the game reaches the
// page through the functions of LH, the page script's object, below.

#include <emscripten.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontend/web/WebApp.h"
#include "host/GameHost.h"

namespace {

using longhaul::frontend::ImageId;
using longhaul::frontend::Point;
using longhaul::frontend::web::WebApp;

// clang-format off
EM_JS(float, js_measure, (const char* text, int length, int bold, float size), {
  return LH.measure(HEAPU8.subarray(text, text + length), bold, size);
});
EM_JS(int, js_image, (int width, int height, const void* rgba), {
  return LH.image(width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
});
// `boxes` of the damage (x y w h each), or -1 for the whole canvas.
EM_JS(void, js_replay, (const float* commands, int count, const char* text, int length, const float* damage, int boxes), {
  LH.replay(HEAPF32.subarray(commands >> 2, (commands >> 2) + count), HEAPU8.subarray(text, text + length),
            boxes < 0 ? null : HEAPF32.subarray(damage >> 2, (damage >> 2) + 4 * boxes));
});
EM_JS(void, js_save_file, (const char* name, const void* bytes, int length), {
  LH.saveFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});
// 0 when the synchronous copy was refused; the reason went to the console.
EM_JS(int, js_store_save, (double generation, double stamp), { return LH.storeSave(generation, stamp) ? 1 : 0; });
EM_JS(void, js_store_state, (), { LH.storeState(); });
EM_JS(void, js_store_settings, (), { LH.storeSettings(); });
EM_JS(void, js_copy, (const char* text, int length), { LH.copy(UTF8ToString(text, length)); });
EM_JS(void, js_ask_paste, (), { LH.askPaste(); });
EM_JS(void, js_ask_file, (), { LH.askFile(); });
EM_JS(void, js_ask_code, (), { LH.askCode(); });
EM_JS(void, js_download, (const char* name, const char* text, int length), {
  LH.download(UTF8ToString(name), UTF8ToString(text, length));
});
EM_JS(void, js_fullscreen, (int on), { LH.fullscreen(!!on); });
EM_JS(void, js_cursor, (int hand), { LH.cursor(!!hand); });
EM_JS(void, js_log, (const char* line), { LH.log(UTF8ToString(line)); });
// Sync between devices. The page's own origin is the server: the service serves the site beside
// its API. The request never follows a redirect and sends no cookie; the token goes only in its
// header. A save text is a few kilobytes, so the request may outlive a closing tab (keepalive).
EM_JS(void, js_fetch, (int id, const char* method, const char* url, const char* body, int length, const char* bearer), {
  const verb = UTF8ToString(method);
  const headers = {"Content-Type": "application/json", "Accept": "application/json"};
  const token = UTF8ToString(bearer);
  if (token) headers["Authorization"] = "Bearer " + token;
  const init = {method: verb, headers, cache: "no-store", credentials: "omit", redirect: "error"};
  if (verb !== "GET" && verb !== "DELETE") init.body = UTF8ToString(body, length);
  init.keepalive = !init.body || init.body.length < 60000;
  const abort = new AbortController();
  init.signal = abort.signal;
  const timer = setTimeout(() => abort.abort(), 10000);
  const put = (text) => {
    const n = lengthBytesUTF8(text) + 1;
    const at = _malloc(n);
    stringToUTF8(text, at, n);
    return at;
  };
  const answer = (status, text, error) => {
    clearTimeout(timer);
    const b = put(text), e = put(error);
    try {
      Module._lh_fetch_done(id, status, b, lengthBytesUTF8(text), e);
    } finally {
      _free(b);
      _free(e);
    }
  };
  fetch(UTF8ToString(url), init)
      .then((r) => r.text().then((t) => answer(r.status, t, "")))
      .catch((e) => answer(0, "", e && e.name === "AbortError" ? "no answer in 10 seconds" : "the server could not be reached"));
});
EM_JS(char*, js_sync_load, (), {
  let text = null;
  try {
    text = localStorage.getItem("longhaul-sync");
  } catch (e) {
  }
  if (text === null) return 0;
  const n = lengthBytesUTF8(text) + 1;
  const at = _malloc(n);
  stringToUTF8(text, at, n);
  return at;
});
EM_JS(void, js_sync_store, (const char* text), {
  const value = UTF8ToString(text);
  try {
    if (value) localStorage.setItem("longhaul-sync", value);
    else localStorage.removeItem("longhaul-sync");
  } catch (e) {
    LH.log("The sync state could not be kept in this browser: " + e);
  }
});
EM_JS(char*, js_origin, (), {
  const text = location.origin && location.origin !== "null" ? location.origin : "";
  const n = lengthBytesUTF8(text) + 1;
  const at = _malloc(n);
  stringToUTF8(text, at, n);
  return at;
});
// clang-format on

std::string TakeText(char* text) {
  if (!text) return {};
  std::string out(text);
  std::free(text);
  return out;
}

class BrowserPage final : public longhaul::frontend::web::Page {
 public:
  float MeasureText(std::string_view utf8, bool bold, float size) override {
    return js_measure(utf8.data(), static_cast<int>(utf8.size()), bold ? 1 : 0, size);
  }
  ImageId MakeImage(int width, int height, std::span<const std::uint32_t> rgba) override {
    return js_image(width, height, rgba.data());
  }
  void Replay(const std::vector<float>& commands, const std::string& text,
              const std::vector<longhaul::frontend::Box>* damage) override {
    damage_.clear();
    if (damage)
      for (const longhaul::frontend::Box& b : *damage) damage_.insert(damage_.end(), {b.x, b.y, b.w, b.h});
    js_replay(commands.data(), static_cast<int>(commands.size()), text.data(), static_cast<int>(text.size()),
              damage_.data(), damage ? static_cast<int>(damage->size()) : -1);
  }
  void StoreSave(const std::map<std::string, std::vector<std::uint8_t>>& files,
                 const longhaul::services::SaveVersion& version) override {
    for (const auto& [name, bytes] : files) js_save_file(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    if (!js_store_save(static_cast<double>(version.generation), version.stampMs))
      throw std::runtime_error("the browser refused to keep the save");
  }
  void StoreRestorePoints() override { js_store_state(); }
  void StoreSettings() override { js_store_settings(); }
  void CopyText(const std::string& text) override { js_copy(text.data(), static_cast<int>(text.size())); }
  void AskForPaste() override { js_ask_paste(); }
  void AskForFile() override { js_ask_file(); }
  void AskForCode() override { js_ask_code(); }
  void Download(const std::string& fileName, const std::string& text) override {
    js_download(fileName.c_str(), text.data(), static_cast<int>(text.size()));
  }
  void SetFullscreen(bool on) override { js_fullscreen(on ? 1 : 0); }
  void SetHandCursor(bool hand) override { js_cursor(hand ? 1 : 0); }
  void Log(const std::string& line) override { js_log(line.c_str()); }
  void Fetch(int id, const std::string& method, const std::string& url, const std::string& body,
             const std::string& bearer) override {
    js_fetch(id, method.c_str(), url.c_str(), body.data(), static_cast<int>(body.size()), bearer.c_str());
  }
  std::optional<std::string> LoadSyncState() override {
    char* text = js_sync_load();
    if (!text) return std::nullopt;
    return TakeText(text);
  }
  void StoreSyncState(const std::string& text) override { js_sync_store(text.c_str()); }

 private:
  std::vector<float> damage_;
};

// Declared before g_app, which is built on it, so at exit the app is destroyed first and the page
// after it.
BrowserPage g_page;
// Null until lh_start succeeds. Every entry point that uses the app tests it first, so a call from
// the page before then does nothing or returns a neutral value.
std::unique_ptr<WebApp> g_app;

// What the page offered before the game started, handed to it at the start.
std::vector<std::function<void(WebApp&)>> g_offers;

}  // namespace

extern "C" {

// Before lh_start: the copies of the save the browser keeps, source 0 IndexedDB, 1 the local
// copy; each file, then the copy's generation and stamp (wellFormed 0: a record of another shape).
EMSCRIPTEN_KEEPALIVE void lh_offer_file(int source, const char* name, const std::uint8_t* bytes, int length) {
  if (g_app || !name) return;
  g_offers.push_back([source, file = std::string(name),
                      data = std::vector<std::uint8_t>(bytes, bytes + std::max(0, length))](WebApp& app) mutable {
    app.OfferFile(source, std::move(file), std::move(data));
  });
}

EMSCRIPTEN_KEEPALIVE void lh_offer_copy(int source, double generation, double stamp, int wellFormed) {
  if (g_app) return;
  g_offers.push_back([=](WebApp& app) { app.OfferCopy(source, generation, stamp, wellFormed != 0); });
}

EMSCRIPTEN_KEEPALIVE int lh_start(int phone) {
  if (g_app) return 1;
  longhaul::frontend::web::WebOptions options;
  options.phone = phone != 0;
  options.syncServer = TakeText(js_origin());
  options.syncDevice = phone != 0 ? "Phone" : "Browser";
  g_app = std::make_unique<WebApp>(g_page, std::move(options));
  for (auto& offer : g_offers) offer(*g_app);
  g_offers.clear();
  if (!g_app->Start()) {
    g_app.reset();
    return 0;
  }
  return 1;
}

// 1 when the frame was drawn on the canvas; `covered`: a cover hides the canvas, draw nothing.
EMSCRIPTEN_KEEPALIVE int lh_frame(float dt, double catchUpBudgetMs, float pixelScale, int covered) {
  return g_app && g_app->Frame(dt, catchUpBudgetMs, pixelScale, covered != 0) ? 1 : 0;
}

// Seconds between the frames the page asks for.
EMSCRIPTEN_KEEPALIVE double lh_frame_period() { return g_app ? g_app->FramePeriod() : 1.0 / 60; }

// The canvas was cleared (resized): the next frame is drawn whatever it shows.
EMSCRIPTEN_KEEPALIVE void lh_redraw() {
  if (g_app) g_app->Redraw();
}

// Rows [from, to) of a picture's pixels came out opaque from side to side.
EMSCRIPTEN_KEEPALIVE void lh_solid_rows(int picture, int from, int to) {
  if (g_app) g_app->SolidRows(picture, from, to);
}

// phase: 0 down, 1 move, 2 up, 3 cancel; x and y in canvas units.
EMSCRIPTEN_KEEPALIVE void lh_pointer(int phase, double id, int finger, float x, float y) {
  // The phase is checked before the cast so that only the four listed values reach the app; a
  // phase of 4 is ignored. The id arrives as a double, the number type of the script, and is
  // narrowed to an integer here.
  if (g_app && phase >= 0 && phase <= 3)
    g_app->Pointer(static_cast<WebApp::PointerPhase>(phase), static_cast<long long>(id), finger != 0, Point{x, y});
}

EMSCRIPTEN_KEEPALIVE void lh_mouse_left() {
  if (g_app) g_app->MouseLeft();
}

EMSCRIPTEN_KEEPALIVE void lh_key(int key, int down, int repeat) {
  // Key codes run from 1 to Fullscreen, and 0 or anything above is dropped. A key added with a
  // value beyond Fullscreen would be ignored until this bound moves.
  if (g_app && key >= 1 && key <= static_cast<int>(WebApp::Key::Fullscreen))
    g_app->KeyEvent(static_cast<WebApp::Key>(key), down != 0, repeat != 0);
}

EMSCRIPTEN_KEEPALIVE void lh_visibility(int visible, double hiddenSeconds) {
  if (g_app) g_app->Visibility(visible != 0, hiddenSeconds);
}

EMSCRIPTEN_KEEPALIVE void lh_focus(int focused) {
  if (g_app) g_app->Focus(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void lh_fullscreen_changed(int on) {
  if (g_app) g_app->FullscreenChanged(on != 0);
}

// The texts are the page's to free.
EMSCRIPTEN_KEEPALIVE void lh_pasted(const char* text, int length) {
  // The bytes are copied into the string before the app sees them, so the page may free its buffer
  // once this returns. A negative length counts as zero.
  if (g_app) g_app->Pasted(std::string(text, static_cast<std::size_t>(std::max(0, length))));
}

// A file the player chose or dropped: the browser's name for it and its bytes; readable 0
// when the browser could not read it.
EMSCRIPTEN_KEEPALIVE void lh_opened(const char* name, const char* bytes, int length, int readable) {
  // Null bytes become an empty string, as an empty file does; the readable flag is what tells the
  // two apart.
  if (g_app)
    g_app->Opened(name ? name : "", bytes ? std::string(bytes, static_cast<std::size_t>(std::max(0, length))) : std::string(),
                  readable != 0);
}

EMSCRIPTEN_KEEPALIVE void lh_storage_failed(const char* why) {
  if (g_app) g_app->StorageFailed(why ? why : "");
}

// The answer to a sync request: its status (0: none came), body and, without one, why.
EMSCRIPTEN_KEEPALIVE void lh_fetch_done(int id, int status, const char* body, int length, const char* error) {
  if (g_app)
    g_app->FetchDone(id, status, body ? std::string(body, static_cast<std::size_t>(std::max(0, length))) : std::string(),
                     error ? error : "");
}

// Gives 1 only when an app exists and its save reports success, so 0 also covers a page that has
// not started.
EMSCRIPTEN_KEEPALIVE int lh_save_now() { return g_app && g_app->SaveNow("page") ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const float* lh_sound(int frames) { return g_app ? g_app->RenderSound(frames) : nullptr; }

// The app is closed but not released, so g_app stays set and a later lh_start returns 1 without
// starting another.
EMSCRIPTEN_KEEPALIVE void lh_close() {
  if (g_app) g_app->Close();
}

EMSCRIPTEN_KEEPALIVE double lh_distance() { return g_app ? g_app->RoadDistance() : 0; }

// Reads 1, a finished catch-up, when none is running or there is no app.
EMSCRIPTEN_KEEPALIVE float lh_catch_up() { return g_app && g_app->catchingUp() ? g_app->catchUpProgress() : 1.0f; }

EMSCRIPTEN_KEEPALIVE double lh_game_time() { return g_app ? g_app->GameTime() : 0; }

EMSCRIPTEN_KEEPALIVE const char* lh_notice() {
  // Static so that the returned pointer outlives the call. The next call overwrites the text, so
  // the page must copy it out first.
  static std::string notice;
  notice = g_app ? g_app->notice() : std::string();
  return notice.c_str();
}

// The tooltip the last frame drew, its lines joined by newlines; empty when none showed.
EMSCRIPTEN_KEEPALIVE const char* lh_tooltip() {
  // Kept between calls for the returned pointer, as in lh_notice, and rebuilt each time: the lines
  // "Fuel" and "Full" come out as "Fuel\nFull".
  static std::string lines;
  lines.clear();
  if (!g_app) return lines.c_str();
  for (const std::string& line : g_app->tooltip()) {
    if (!lines.empty()) lines += '\n';
    lines += line;
  }
  return lines.c_str();
}

EMSCRIPTEN_KEEPALIVE int lh_held() {
  return g_app && g_app->host() ? static_cast<int>(g_app->host()->heldPointers().size()) : 0;
}

// The page's size in CSS px, its device pixels to each and its safe area's insets (CSS px).
EMSCRIPTEN_KEEPALIVE void lh_screen(float width, float height, float ratio, float left, float top, float right,
                                    float bottom) {
  if (g_app) g_app->Screen({width, height, ratio, {left, top, right, bottom}});
}

EMSCRIPTEN_KEEPALIVE void lh_wheel(float x, float y, float units) {
  if (g_app) g_app->Wheel({x, y}, units);
}

// Every control and text run the last frame showed, as JSON, boxes in CSS px.
EMSCRIPTEN_KEEPALIVE const char* lh_layout() {
  static std::string json;
  json = g_app ? g_app->Layout() : std::string("{}");
  return json.c_str();
}

// x, y, width and height in canvas units, or null when nothing of that name or path is drawn.
EMSCRIPTEN_KEEPALIVE const float* lh_box_of(const char* nameOrPath) {
  // One box shared by all calls: a second lookup replaces the numbers the first pointer leads to.
  static float box[4];
  if (!g_app || !nameOrPath) return nullptr;
  const auto found = g_app->BoxOf(nameOrPath);
  if (!found) return nullptr;
  box[0] = found->x;
  box[1] = found->y;
  box[2] = found->w;
  box[3] = found->h;
  return box;
}

}  // extern "C"
