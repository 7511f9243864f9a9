/*
 * Runs the built game as a separate process and judges it from outside, by exit status, printed
 * text, screenshots and the files it leaves. A test makes a temporary folder, writes settings or a
 * script of timed commands into it, puts a shell command together from the shared helpers, and
 * hands it to Sh, which gives back status and output. The command points the game at folders under
 * the temporary one, so that runs do not meet in their saves. Tests that need an X server start
 * one with xvfb-run and are skipped where the tools are missing. The check of rasteriser names is
 * the exception and calls its function directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "frontend/sdl/WindowApp.h"
#include "frontend/shell/PngImage.h"
#include "tests/frontend/sdl/WindowRun.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;

// Colour of a canvas point (1920 x 1080, y down) in a 1280 x 720 screenshot.
frontend::RgbaImage::Pixel AtCanvas(const frontend::RgbaImage& image, float x, float y) {
  // 1280 / 1920 is 2/3 both ways, and fractions are cut off: canvas (744, 745) reads pixel (496,
  // 496). It holds for 1280 x 720 pictures only, so callers check the size first.
  return image.At(static_cast<int>(x * 2 / 3), static_cast<int>(y * 2 / 3));
}

// The tolerance applies to red, green and blue one by one, not to their sum; alpha is ignored.
bool Near(frontend::RgbaImage::Pixel p, int r, int g, int b, int tolerance) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Gives the colour as it is written in the expected values, so a failure can be compared with
// them: 229, 72, 77 becomes #E5484D.
std::string Describe(frontend::RgbaImage::Pixel p) {
  char text[32];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", p.r, p.g, p.b);
  return text;
}

TEST(WindowScreenshot, EachTabDrawsItsModeAndNotABlankPicture) {
  TempFolder folder;
  const std::string script = folder.path() + "/script.jsonl";
  // The temporary stream closes at the end of the statement, so the script is complete before the
  // game starts. It has no pointer_up, so the pedal stays held for the rest of the run.
  std::ofstream(script) << R"({"frame":1,"cmd":"click","path":"OfflineManager.HideOfflineMenu"})" "\n"
                        << R"({"frame":2,"cmd":"pointer_down","path":"//GasPedal"})" "\n";
  struct Region {
    const char* what;
    float x, y;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    bool (*looks)(frontend::RgbaImage::Pixel);
  };
  struct Case {
    const char* tab;
    std::vector<Region> regions;
  };
  // Positions are canvas points. Where light or shading varies, a test asks which channel leads
  // instead of naming a colour, so small changes of the art do not break it.
  const Case cases[] = {
      {"road",
       // A grain speck on the asphalt moves a pixel by up to 26 either way.
       {{"the road", 1200, 880, [](frontend::RgbaImage::Pixel p) { return Near(p, 0x3A, 0x3F, 0x47, 30); }},
        {"the car", 744, 745, [](frontend::RgbaImage::Pixel p) { return Near(p, 0xE5, 0x48, 0x4D, 30); }},
        {"the gas pedal", 1700, 1000, [](frontend::RgbaImage::Pixel p) { return p.g > p.r + 60 && p.g > p.b + 40; }},
        {"the brake pedal", 220, 1000, [](frontend::RgbaImage::Pixel p) { return p.r > p.g + 80 && p.r > p.b + 60; }},
        {"the sky", 1000, 120, [](frontend::RgbaImage::Pixel p) { return p.b > 200 && p.b > p.r; }},
        {"the tab bar", 1000, 40, [](frontend::RgbaImage::Pixel p) { return p.r < 70 && p.b < 90; }}}},
      {"space",
       {{"space", 330, 720, [](frontend::RgbaImage::Pixel p) { return p.r < 60 && p.g < 60 && p.b > p.r && p.b < 110; }},
        {"the ship", 760, 512, [](frontend::RgbaImage::Pixel p) { return Near(p, 0xDB, 0xE3, 0xF2, 30); }},
        {"a thruster's flame", 760, 690, [](frontend::RgbaImage::Pixel p) { return p.r > 220 && p.g > 90 && p.r > p.b + 60; }},
        {"the thrust slider", 500, 980, [](frontend::RgbaImage::Pixel p) { return p.b > 200 && p.r < 120; }}}},
      {"clicker",
       {{"the tap target", 960, 520, [](frontend::RgbaImage::Pixel p) { return p.r > 220 && p.g < 170 && p.b < 170; }},
        {"the background", 960, 1040, [](frontend::RgbaImage::Pixel p) { return p.r > 240 && p.g > 220 && p.b > 190; }}}},
  };
  for (const Case& c : cases) {
    const std::string png = folder.path() + "/" + c.tab + ".png";
    // Each tab gets a data folder of its own, so no run loads what the one before it saved. The
    // frame limit makes the game end by itself.
    const auto [rc, out] =
        Sh(Env(folder) + Window() + " --data-dir " + Quote(folder.path() + "/data-" + c.tab) +
           " --windowed 1280x720 --frames 90 --tab " + c.tab + " --script " + Quote(script) + " --screenshot " + Quote(png));
    ASSERT_EQ(rc, 0) << out;
    std::string error;
    const auto image = frontend::PngImage::Read(png, error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);
    std::set<std::uint32_t> colours;
    // Looks at one pixel in 97, about 9500 of the 921600. As 97 does not divide the width of 1280,
    // the samples move across the columns from row to row instead of forming vertical lines.
    for (std::size_t i = 0; i + 3 < image->pixels.size(); i += 4 * 97)
      colours.insert(static_cast<std::uint32_t>(image->pixels[i]) << 16 | image->pixels[i + 1] << 8 | image->pixels[i + 2]);
    EXPECT_GT(colours.size(), 100u) << c.tab << ": a picture with that few colours is blank";
    for (const Region& r : c.regions) {
      const auto p = AtCanvas(*image, r.x, r.y);
      EXPECT_TRUE(r.looks(p)) << c.tab << ": " << r.what << " at (" << r.x << ", " << r.y << ") is " << Describe(p);
    }
    // The run ends with the normal close: the five files are written.
    for (const char* file : kSaveFiles) EXPECT_TRUE(fs::exists(folder.path() + "/data-" + c.tab + "/" + file)) << file;
  }
}

// Each tab, driving, against the picture the window drew before its art became cached pictures
// (kept in tests/frontend/sdl/data). Anti-aliasing by another rasteriser moves edges by a part
// of a pixel and scenery lands on whole pixels, so the tolerance is: the mean difference of a
// pixel's most different channel at most 4 of 255, and at most 3% of pixels off by more than 48.
TEST(WindowScreenshot, EachTabLooksAsItDidBeforeItsArtBecamePictures) {
  TempFolder folder;
  const std::string script = folder.path() + "/script.jsonl";
  std::ofstream(script) << R"({"frame":1,"cmd":"click","path":"OfflineManager.HideOfflineMenu"})" "\n"
                        << R"({"frame":2,"cmd":"pointer_down","path":"//GasPedal"})" "\n";
  // The pictures were drawn before the first-time hints; a player who turned them off sees this.
  fs::create_directories(folder.path() + "/config/longhaul");
  std::ofstream(folder.path() + "/config/longhaul/settings.json") << R"({"showHints": false})";
  // The kept pictures are found beside this source file by its path at compile time, so the source
  // tree must still be there when the test runs.
  const fs::path fixtures = fs::path(__FILE__).parent_path() / "data";
  for (const std::string tab : {"road", "space", "clicker"}) {
    const std::string png = folder.path() + "/" + tab + ".png";
    // Seed, window size and frame count are fixed because the comparison is pixel by pixel:
    // another value for one of them could show another scene than the kept picture.
    const auto [rc, out] = Sh(Env(folder) + Window() + " --data-dir " + Quote(folder.path() + "/data-" + tab) +
                              " --seed 1 --windowed 1280x720 --frames 240 --tab " + tab + " --script " + Quote(script) +
                              " --screenshot " + Quote(png));
    ASSERT_EQ(rc, 0) << out;
    std::string error;
    const auto now = frontend::PngImage::Read(png, error);
    ASSERT_TRUE(now) << error;
    const auto before = frontend::PngImage::Read((fixtures / (tab + "-before-pictures.png")).string(), error);
    ASSERT_TRUE(before) << error;
    // Fatal, because the loop uses this picture's size to index both.
    ASSERT_EQ(now->width, before->width);
    ASSERT_EQ(now->height, before->height);
    double sum = 0;
    std::size_t off = 0;
    const std::size_t pixels = static_cast<std::size_t>(now->width) * static_cast<std::size_t>(now->height);
    for (std::size_t i = 0; i < pixels; ++i) {
      // A pixel counts by its worst channel: differences of 10, 60 and 5 add 60 to the sum and,
      // being above 48, one to the pixels that are off.
      int worst = 0;
      for (std::size_t k = 0; k < 3; ++k)
        worst = std::max(worst, std::abs(now->pixels[i * 4 + k] - before->pixels[i * 4 + k]));
      sum += worst;
      off += worst > 48 ? 1 : 0;
    }
    // The two limits catch different faults. The mean notices a slight change of the whole
    // picture, and the share notices a small part that is quite wrong: 3% is 27648 pixels, which
    // might hardly move the mean.
    EXPECT_LE(sum / static_cast<double>(pixels), 4.0) << tab;
    EXPECT_LE(static_cast<double>(off) / static_cast<double>(pixels), 0.03) << tab;
  }
}

TEST(WindowScreenshot, BadArgumentsAreRefusedWithAMessage) {
  TempFolder folder;
  // The negative frame number is the fault in this script, and the message has to name that field.
  std::ofstream(folder.path() + "/bad.jsonl") << "{\"frame\": -1, \"cmd\": \"log\"}\n";
  const std::string base = Env(folder) + Window() + " --data-dir " + Quote(folder.path() + "/data");
  struct Case {
    std::string args;
    const char* says;
  };
  // The arguments are appended to the command as they stand, so each begins with a space. The
  // second text is what the message must contain: the option or field at fault, or what is wanted
  // instead.
  const Case cases[] = {
      {" --windowed huge", "--windowed"},
      {" --screenshot x.png", "need --frames"},
      {" --stats", "need --frames"},
      {" --frames 5 --tab moon", "tab"},
      {" --frames 5 --script " + Quote(folder.path() + "/bad.jsonl"), "\"frame\""},
      {" --frames -1", "--frames: wants a whole number from 0 up"},
      {" --close-after 0", "--close-after: wants a number of seconds above 0"},
  };
  for (const Case& c : cases) {
    const auto [rc, out] = Sh(base + c.args);
    EXPECT_NE(rc, 0) << c.args;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
    // The limit keeps a dump or a long usage text from passing just because it contains the right
    // words.
    EXPECT_LT(out.size(), 600u) << c.args << ": a message a person reads, " << out;
  }
}

TEST(WindowLifecycle, WithoutADisplayItSaysSoAndExitsAtOnceTouchingNoSave) {
  TempFolder folder;
  // No display at all, and one that names an X server nobody runs.
  for (const char* display : {"", "DISPLAY=:97 "}) {
    // Both passes use the same folder, which works only because neither may create it.
    const std::string data = folder.path() + "/data";
    const auto started = std::chrono::steady_clock::now();
    // The variables are removed first and DISPLAY is set again only in the second pass. If the
    // game hangs, timeout ends it after 20 seconds with status 124, so the check for status 1
    // fails and the suite goes on.
    const auto [rc, out] = Sh(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + display + kNoDriverLeaks +
                              "SDL_AUDIODRIVER=dummy " + Folders(folder) + "timeout 20 " + Window() + " --data-dir " + Quote(data));
    EXPECT_EQ(rc, 1) << display << out;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "it ran on unseen";
    EXPECT_NE(out.find("longhaul: no display to open the window on"), std::string::npos) << out;
    EXPECT_NE(out.find("--frames N --screenshot"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(data)) << "nothing was played, so nothing was saved";
  }
}

TEST(WindowRenderer, OpenGlOnASoftwareRasteriserGivesWayToTheSoftwareRendererUnlessOneIsAskedFor) {
  struct Case {
    const char* name;
    bool software;
  };
  // Real renderer names of both kinds. The empty name counts as hardware, so a driver that reports
  // nothing is not taken for a software rasteriser.
  const Case names[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"SWR (LLVM 12, 256 bits)", true},
                        {"Apple Software Renderer", true}, {"Software Rasterizer", true}, {"GDI Generic", true},
                        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, {"AMD Radeon RX 6600 (radeonsi, navi23)", false},
                        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false}, {"", false}};
  for (const Case& c : names) EXPECT_EQ(frontend::sdl::IsSoftwareRasteriser(c.name), c.software) << c.name;

  // The names above need no display, so they are checked before the skip.
  if (!Have("xvfb-run")) GTEST_SKIP() << "xvfb-run is missing (scripts/setup installs xvfb)";
  TempFolder folder;
  // Xvfb's OpenGL is Mesa's llvmpipe.
  const std::string run = std::string(kNoDriverLeaks) + "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 " + Folders(folder);
  const std::string args = " --data-dir " + Quote(folder.path() + "/data") + " --windowed 480x270 --frames 2 --stats";
  // With -a, xvfb-run looks for a free display number, so tests can run side by side. The
  // variables for the game follow env, which sets them for the game alone.
  const std::string xvfb = "xvfb-run -a -s '-screen 0 640x480x24' env ";
  // No render driver is named in this run, so the choice is the game's own; the next run differs
  // only in SDL_RENDER_DRIVER.
  const auto chosen = Sh(xvfb + run + Window() + args);
  ASSERT_EQ(chosen.first, 0) << chosen.second;
  EXPECT_NE(chosen.second.find(", software renderer,"), std::string::npos) << chosen.second;
  const auto asked = Sh(xvfb + run + "SDL_RENDER_DRIVER=opengl " + Window() + args);
  ASSERT_EQ(asked.first, 0) << asked.second;
  EXPECT_EQ(asked.second.find(", software renderer,"), std::string::npos) << "SDL_RENDER_DRIVER is the player's word";
  // The software renderer's frames go to the window as they are, not through OpenGL drawn on
  // the CPU a second time: the rasteriser's threads (left from the look at OpenGL) stay idle
  // while the window runs, where presenting through them takes about half a core.
  const std::string script = folder.path() + "/threads.sh";
  // The script starts the game for four seconds and takes two readings, after two and three
  // seconds, so start-up and closing stay out of the measure. A reading adds user and system time,
  // fields 14 and 15 of a thread's stat, over the threads with llvmpipe in their name; with no
  // such thread it prints 0.
  std::ofstream(script) << run << Window() << " --data-dir " << Quote(folder.path() + "/data")
                        << " --windowed 1280x720 --close-after 4 >/dev/null 2>&1 &\n"
                        << "pid=$!\n"
                        << "ticks() { for t in /proc/$pid/task/*; do grep -q llvmpipe $t/comm 2>/dev/null && awk '{print $14 + $15}' $t/stat; done "
                           "| awk '{s += $1} END {print s + 0}'; }\n"
                        << "sleep 2; a=$(ticks); sleep 1; b=$(ticks)\n"
                        << "echo rasteriser_ticks=$((b - a))\n"
                        << "wait $pid\n";
  // The script ends with wait, so the status that comes back is the game's own.
  const auto shown = Sh("xvfb-run -a -s '-screen 0 1280x720x24' bash " + Quote(script));
  ASSERT_EQ(shown.first, 0) << shown.second;
  int ticks = -1;
  ASSERT_EQ(std::sscanf(shown.second.c_str() + shown.second.find("rasteriser_ticks="), "rasteriser_ticks=%d", &ticks), 1) << shown.second;
  // With the usual 100 ticks a second, half a core would be about 50, well clear of the limit of
  // 10.
  EXPECT_LT(ticks, 10) << "hundredths of a second of OpenGL's CPU rasteriser in one second of the window";
}

TEST(WindowPacing, WithoutVsyncTheWindowKeepsToSixtyFramesOrThirtyWithTheBatterySaverAndDrawsOnlyWhatChanged) {
  TempFolder folder;
  struct Case {
    bool batterySaver;
    double most;
  };
  // The upper limits allow one frame above the target of 60 or 30.
  for (const Case c : {Case{false, 61}, Case{true, 31}}) {
    // Written anew for each case: creating folders that exist is no error, and opening the file
    // for writing empties it.
    fs::create_directories(folder.path() + "/config/longhaul");
    std::ofstream(folder.path() + "/config/longhaul/settings.json") << "{\"batterySaver\": " << (c.batterySaver ? "true" : "false") << "}";
    // The offscreen driver presents at once: nothing but the game's own pacing holds it back.
    const auto [rc, out] = Sh(Env(folder) + Window() + " --data-dir " + Quote(folder.path() + "/data") +
                              " --windowed 480x270 --close-after 2 2>/dev/null");
    ASSERT_EQ(rc, 0) << out;
    double drawn = -1, updated = -1;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("window frames drawn"), "window frames drawn %lf a second, updated %lf", &drawn, &updated), 2) << out;
    EXPECT_LE(updated, c.most) << out;
    // The lower limit, 30.5 or 15.5, keeps a window that hardly runs from passing as well paced,
    // yet leaves room for a slow machine.
    EXPECT_GE(updated, c.most / 2) << out;
    // An update that changes nothing needs no drawing, so fewer frames may be drawn than updated,
    // but not more.
    EXPECT_LE(drawn, updated) << out;
  }
}

TEST(WindowStats, NoTabMakesATexturePerFrameOnceWarmedUp) {
  TempFolder folder;
  const std::string script = folder.path() + "/gas.jsonl";
  std::ofstream(script) << R"({"frame":1,"cmd":"click","path":"OfflineManager.HideOfflineMenu"})" "\n"
                        << R"({"frame":2,"cmd":"pointer_down","path":"//GasPedal"})" "\n";
  // A small window keeps the software renderer quick; what is made per frame does not depend on it.
  const auto [rc, out] = Sh(Env(folder) + Window() + " --data-dir " + Quote(folder.path() + "/data") +
                            " --windowed 480x270 --frames 8 --stats --script " + Quote(script) + " 2>/dev/null");
  ASSERT_EQ(rc, 0) << out;
  for (const std::string tab : {"road", "space", "clicker"}) {
    // A tab's row is found by its name between a line break and a space, so the same word inside a
    // line is not taken for it.
    const auto at = out.find("\n" + tab + " ");
    ASSERT_NE(at, std::string::npos) << out;
    // Skips the line break that the search matched.
    std::istringstream row(out.substr(at + 1));
    std::string name;
    double update = 0, draw = 0, frame = 0, empty = 0, ratio = 0, textures = -1;
    // The columns are read by position, so a column added before the textures in the printed table
    // must be added here as well.
    ASSERT_TRUE(row >> name >> update >> draw >> frame >> empty >> ratio >> textures) << out;
    // Exactly zero is asked for: even one texture in some of the frames would give an average
    // above it.
    EXPECT_EQ(textures, 0.0) << tab << ": " << out;
    EXPECT_GT(draw, 0.0) << tab;
    EXPECT_GT(empty, 0.0) << tab;
    // The small tolerance leaves room for rounding in the printed figures.
    EXPECT_NEAR(frame, update + draw, 0.002) << tab;
  }
}

TEST(WindowInstall, TheGameItsDataADesktopEntryAndTheIconGoUnderThePrefixAndTheInstalledGameRuns) {
  TempFolder folder;
  const std::string prefix = folder.path() + "/prefix";
  // cmake --install copies from the build tree and builds nothing, so the game must have been
  // built before.
  const auto [rc, out] = Sh(std::string(Quote(LONGHAUL_CMAKE)) + " --install " + Quote(LONGHAUL_BUILD_DIR) +
                            " --prefix " + Quote(prefix));
  ASSERT_EQ(rc, 0) << out;
  for (const char* file : {"bin/longhaul", "share/longhaul/content.json", "share/applications/longhaul.desktop",
                           "share/icons/hicolor/256x256/apps/longhaul.png"})
    EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
  std::ifstream desktop(prefix + "/share/applications/longhaul.desktop");
  std::stringstream entry;
  entry << desktop.rdbuf();
  // The prefix is chosen at install time, so the entry must name that folder and not one fixed
  // when the build was configured.
  EXPECT_NE(entry.str().find("Exec=" + prefix + "/bin/longhaul"), std::string::npos) << entry.str();
  std::string error;
  // Reading the icon decodes it, which shows more than that a file of this name exists.
  EXPECT_TRUE(frontend::PngImage::Read(prefix + "/share/icons/hicolor/256x256/apps/longhaul.png", error)) << error;
  // Started from elsewhere, it finds its data under the prefix.
  const auto [runRc, runOut] = Sh("cd / && env -u LONGHAUL_CONTENT " + Env(folder) + Quote(prefix + "/bin/longhaul") +
                                  " --data-dir " + Quote(folder.path() + "/data") + " --frames 2");
  // The run has LONGHAUL_CONTENT removed from its environment, so the game cannot have been led to
  // its data by that.
  EXPECT_EQ(runRc, 0) << runOut;
}

// Waits until the file holds the text, up to the limit.
bool WaitFor(const std::string& file, const std::string& text, std::chrono::seconds limit) {
  // A steady clock is used, so a change of the system time neither cuts the wait short nor
  // stretches it.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    // The file is opened and read from the start on each round, because it may not exist yet and
    // grows while the game writes. A missing file reads as empty and simply means another round.
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    if (all.str().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Time ran out. Text that arrives after the last reading is not seen.
  return false;
}

TEST(WindowLifecycle, KilledAfterAnAutosaveTheFiveFilesAreWholeAndATermSignalClosesCleanly) {
  TempFolder folder;
  fs::create_directories(folder.path() + "/config/longhaul");
  // An autosave every second keeps the wait below short.
  std::ofstream(folder.path() + "/config/longhaul/settings.json") << R"({"autosaveSeconds": 1})";
  for (const char* signal : {"KILL", "TERM"}) {
    // Each signal gets its own data and state folder. With a shared one, the autosave line in the
    // first run's log would end the second wait before that run had saved anything.
    const std::string data = folder.path() + "/data-" + signal;
    const std::string state = folder.path() + "/state-" + signal;
    // The game goes to the background and its output to a file, so Sh can return while it still
    // runs. The pid file is how the test learns which process to signal; run.log lands in the
    // temporary folder because of the cd.
    const auto [rc, out] = Sh("cd " + Quote(folder.path()) + " && (" + Env(folder) + Window() + " --data-dir " +
                              Quote(data) + " --state-dir " + Quote(state) + " --windowed 640x360 >run.log 2>&1 & echo $! > pid)");
    ASSERT_EQ(rc, 0) << out;
    std::string pid;
    std::ifstream(folder.path() + "/pid") >> pid;
    // The result is kept and asserted only after the signal: a fatal check here would leave the
    // test with the game still running.
    const bool saved = WaitFor(state + "/longhaul.log", "Saved the game (autosave)", std::chrono::seconds(20));
    Sh(std::string("kill -") + signal + " " + pid);
    // Wait for it to go (a killed process nobody reaps stays a zombie: gone all the same).
    auto gone = [&pid] {
      // No stat file means that the process has been reaped. Otherwise the line looks like "123
      // (longhaul) Z 1", with the state two characters after the closing bracket. The last bracket
      // is sought because a process name may contain one itself.
      std::ifstream stat("/proc/" + pid + "/stat");
      std::string line;
      if (!std::getline(stat, line)) return true;
      const auto close = line.rfind(')');
      return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
    };
    // Waits at most 200 * 20 ms, four seconds, so that the files are checked after the process has
    // stopped writing.
    for (int i = 0; i < 200 && !gone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(saved) << signal << ": no autosave in the log";
    // The save tool reads the files independently of the game and must name each of the five as
    // read, so a file cut off in the middle of a write would show here.
    const auto [checkRc, checkOut] = Sh(std::string(Quote(LONGHAUL_SAVE_TOOL)) + " check " + Quote(data));
    EXPECT_EQ(checkRc, 0) << signal << ": " << checkOut;
    for (const char* file : kSaveFiles) EXPECT_NE(checkOut.find(std::string(file) + ": read"), std::string::npos) << signal << " " << file;
    // Only TERM lets the game run its closing code, so only then is its output searched for an
    // exception.
    if (std::string(signal) == "TERM") {
      std::ifstream log(folder.path() + "/run.log");
      std::stringstream all;
      all << log.rdbuf();
      EXPECT_EQ(all.str().find("Exception"), std::string::npos) << all.str();
    }
  }
}

TEST(WindowLifecycle, InARealWindowTheRightKeyDrivesTheTabsClickAndClosingSaves) {
  if (!Have("xvfb-run") || !Have("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is missing (scripts/setup installs xvfb and xdotool)";
  TempFolder folder;
  const std::string data = folder.path() + "/data";
  const std::string script = folder.path() + "/session.sh";
  // The script plays a whole session from outside. It finds the window by title within 20 seconds
  // or ends with status 3, gives it the focus, closes the offline window, holds Right for two
  // seconds and clicks a tab at (287, 32), canvas (430, 48). Then it asks the window to close and
  // allows about ten seconds for that. The pauses let the game take in one input before the next.
  // The last line prints the game's status, as the script's own is then that of echo.
  std::ofstream(script) << "set -u\n"
                        << kNoDriverLeaks << "SDL_AUDIODRIVER=dummy " << Folders(folder)
                        << Window() << " --data-dir " << Quote(data) << " --windowed 1280x720 >" << Quote(folder.path() + "/run.log")
                        << " 2>&1 &\n"
                        << "pid=$!\n"
                        << "win=$(timeout 20 xdotool search --sync --name '^Long Haul$' | head -n 1)\n"
                        << "[ -n \"$win\" ] || { echo 'no window'; kill $pid; exit 3; }\n"
                        << "sleep 1\n"
                        << "xdotool windowfocus --sync $win || true\n"
                        << "sleep 0.3\n"
                        // The offline window of a first start, then two seconds of gas.
                        << "xdotool key --clearmodifiers Escape\n"
                        << "sleep 0.3\n"
                        << "xdotool keydown Right\nsleep 2\nxdotool keyup Right\n"
                        << "sleep 0.3\n"
                        << "xdotool mousemove --window $win 287 32 click 1\n"
                        << "sleep 0.5\n"
                        << Quote(LONGHAUL_CLOSE_WINDOW) << " $win\n"
                        << "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                        << "wait $pid\necho exit=$?\n";
  // The screen is larger than the 1280 x 720 window, so the whole window fits and the click lands
  // inside it.
  const auto [rc, out] = Sh("xvfb-run -a -s '-screen 0 1280x800x24' bash " + Quote(script));
  std::ifstream log(folder.path() + "/run.log");
  std::stringstream all;
  all << log.rdbuf();
  // This is the script's status, 3 if no window appeared; the game's own is the printed exit= that
  // is checked next.
  ASSERT_EQ(rc, 0) << out << all.str();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out << all.str();
  for (const char* file : kSaveFiles) EXPECT_TRUE(fs::exists(data + "/" + file)) << file;
  const nlohmann::json dump = Dump(data);
  // Fatal, because indexing a const json value that is no object by a key throws.
  ASSERT_TRUE(dump.is_object()) << all.str();
  // The saved distance shows two things at once: the key reached the pedal, and closing the window
  // wrote the progress.
  EXPECT_GT(dump["ModelMoney"]["_distance"].get<double>(), 0.0) << all.str();
  EXPECT_NE(all.str().find("Tab: space"), std::string::npos) << "the click on the Space tab: " << all.str();
  EXPECT_EQ(all.str().find("App is paused"), std::string::npos) << "opening the window is no trip to the background";
}

}  // namespace
}  // namespace longhaul::testing
