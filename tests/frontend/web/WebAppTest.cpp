#include "frontend/web/WebApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/Engine.h"
#include "frontend/shell/SaveTransfer.h"
#include "frontend/shell/Settings.h"
#include "game/persistence/RestorePoints.h"
#include "game/persistence/SaveCodec.h"
#include "game/core/Models.h"
#include "game/core/StorageService.h"
#include "host/GameHost.h"
#include "tests/support/SceneSession.h"

namespace longhaul::frontend::web {
namespace {

namespace fs = std::filesystem;

class FakePage final : public Page {
 public:
  float MeasureText(std::string_view text, bool, float size) override { return static_cast<float>(text.size()) * size * 0.55f; }
  ImageId MakeImage(int, int, std::span<const std::uint32_t>) override { return images++; }
  void Replay(const std::vector<float>& commands, const std::string&, const std::vector<Box>* damage) override {
    ++frames;
    lastFrameNumbers = commands.size();
    lastDamage = damage ? std::optional<std::vector<Box>>(*damage) : std::nullopt;
  }
  void StoreSave(const std::map<std::string, std::vector<std::uint8_t>>& files,
                 const services::SaveVersion& version) override {
    if (refuse) throw std::runtime_error("the quota is full");
    ++saves;
    lastStamp = version.stampMs;
    lastGeneration = version.generation;
    lastFiles = files;
  }
  void StoreRestorePoints() override { ++statesStored; }
  void StoreSettings() override { ++settingsStored; }
  void CopyText(const std::string& text) override { copied = text; }
  void AskForPaste() override { ++pasteAsks; }
  void AskForFile() override {}
  void Download(const std::string& name, const std::string& text) override { downloaded = {name, text}; }
  void SetFullscreen(bool on) override { fullscreenAsked.push_back(on); }
  void SetHandCursor(bool) override {}
  void Log(const std::string&) override {}

  int images = 0, frames = 0, saves = 0, statesStored = 0, settingsStored = 0, pasteAsks = 0;
  std::size_t lastFrameNumbers = 0;
  std::optional<std::vector<Box>> lastDamage;  // none: the whole canvas
  double lastStamp = 0;
  std::uint64_t lastGeneration = 0;
  std::map<std::string, std::vector<std::uint8_t>> lastFiles;
  bool refuse = false;
  std::string copied;
  std::pair<std::string, std::string> downloaded;
  std::vector<bool> fullscreenAsked;
};

struct Page_ {
  testing::TempFolder folder;
  FakePage page;
  WebApp app{page, Options()};
  WebOptions Options() const {
    WebOptions o;
    o.dataDir = folder.path() + "/save";
    o.stateDir = folder.path() + "/state";
    o.settingsPath = folder.path() + "/config/settings.json";
    o.contentPath = "data/content.json";
    return o;
  }
  // `beforeStart`: what the page hands over before the game starts (its copies of the save).
  explicit Page_(std::function<void(WebApp&, const WebOptions&)> beforeStart) {
    beforeStart(app, Options());
    EXPECT_TRUE(app.Start());
  }
  // `leftFullscreen`: the settings file says the last page was left in fullscreen.
  explicit Page_(bool leftFullscreen = false) {
    if (leftFullscreen) {
      Settings left;
      left.fullscreen = true;
      std::string error;
      fs::create_directories(folder.path() + "/config");
      EXPECT_TRUE(SettingsFile::Save(Options().settingsPath, left, error)) << error;
    }
    EXPECT_TRUE(app.Start());
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) app.Frame(dt, 1000);
  }
  double EngineTime() { return app.host()->engine().time().time; }
};

constexpr Point kGas{1760, 950};

TEST(WebAppTest, EverySaveGoesToTheBrowsersStorageAtOnce) {
  Page_ p;
  p.Frames(3);
  EXPECT_GT(p.page.frames, 0);
  EXPECT_GT(p.page.lastFrameNumbers, 100u) << "a drawn frame";
  const int before = p.page.saves;
  p.app.KeyEvent(WebApp::Key::Save, true, false);
  EXPECT_EQ(p.page.saves, before + 1);
  EXPECT_GT(p.page.lastStamp, 1.7e12) << "the moment the game was left, in ms since 1970";
  // Handed over as bytes, with their manifest; nothing goes through the file system.
  EXPECT_EQ(p.page.lastFiles.count("userDataGAME_FILE_SAVE_MONEY"), 1u);
  EXPECT_EQ(p.page.lastFiles.count("userData.manifest"), 1u);
  EXPECT_FALSE(fs::exists(p.folder.path() + "/save/userDataGAME_FILE_SAVE_MONEY"));
  const std::uint64_t generation = p.page.lastGeneration;

  // Hiding the page pauses the game, which saves: the storage has it before the page can go.
  p.app.Visibility(false, 0);
  EXPECT_EQ(p.page.saves, before + 2);
  EXPECT_EQ(p.page.lastGeneration, generation + 1) << "each save continues the one before";
  // A frame that saved nothing stores nothing.
  p.app.Visibility(true, 0);
  p.Frames(2);
  EXPECT_EQ(p.page.saves, before + 2);
}

TEST(WebAppTest, AHeldPointerOnTheGasDrivesAndFocusLossLetsGo) {
  Page_ p;
  p.Frames(2);
  p.app.KeyEvent(WebApp::Key::Escape, true, false);  // the welcome back of a fresh start
  p.Frames(30);
  const double start = p.app.RoadDistance();
  p.app.Pointer(WebApp::PointerPhase::Down, 5, true, kGas);
  p.Frames(120);
  const double driven = p.app.RoadDistance();
  EXPECT_GT(driven, start + 1);
  p.app.Focus(false);  // the finger's release is never reported
  EXPECT_TRUE(p.app.host()->heldPointers().empty());
  p.app.Focus(true);
}

TEST(WebAppTest, AHiddenStretchIsRunInTenthsOfASecondSpreadOverFrames) {
  Page_ p;
  p.Frames(2);
  p.app.Visibility(false, 0);
  const double hiddenAt = p.EngineTime();
  p.app.Visibility(true, 8 * 3600);
  EXPECT_TRUE(p.app.catchingUp());
  // Very little time per frame: the catch-up takes several frames, each one drawn.
  const int framesBefore = p.page.frames;
  p.app.Frame(1.0f / 60, 0.01);
  EXPECT_TRUE(p.app.catchingUp());
  EXPECT_GT(p.app.catchUpProgress(), 0);
  EXPECT_LT(p.app.catchUpProgress(), 1);
  EXPECT_EQ(p.page.frames, framesBefore + 1);
  // A tap on the progress is no tap on the game.
  p.app.Pointer(WebApp::PointerPhase::Down, 5, true, kGas);
  EXPECT_TRUE(p.app.host()->heldPointers().empty());
  while (p.app.catchingUp()) p.app.Frame(1.0f / 60, 1000);
  EXPECT_NEAR(p.EngineTime() - hiddenAt, 8 * 3600, 0.05) << "the same time as ten frames a second would have run";

  // Hidden again halfway: what was left and the new stretch are both run.
  p.app.Visibility(false, 0);
  p.app.Visibility(true, 3600);
  p.app.Frame(1.0f / 60, 0.01);
  p.app.Visibility(false, 0);
  const double again = p.EngineTime();
  p.app.Visibility(true, 3600);
  while (p.app.catchingUp()) p.app.Frame(1.0f / 60, 1000);
  EXPECT_GT(p.EngineTime() - again, 3600.05);
  EXPECT_LT(p.EngineTime() - again, 7200);

  // A clock that went back, or a stretch the page could not measure, runs nothing.
  for (const double odd : {-30.0, std::nan("")}) {
    p.app.Visibility(false, 0);
    p.app.Visibility(true, odd);
    EXPECT_FALSE(p.app.catchingUp()) << odd;
  }

  // Beyond the longest stretch, the first part is run and the rest is not.
  p.app.Visibility(false, 0);
  p.app.Visibility(true, Shell::kMaxCatchUpSeconds * 3);
  p.app.Frame(1.0f / 60, 1);
  EXPECT_LE(p.app.catchUpProgress(), 1.0f / 3);
}

// The card the game shows last frame, by the control only it draws.
const char* CardShown(WebApp& app) {
  if (app.BoxOf("Replace game")) return "Replace game";
  if (app.BoxOf("OK")) return "OK";
  return "none";
}

TEST(WebAppTest, APastedTextAndAnOpenedFileGoThroughTheReplaceCardOrAreRefused) {
  Page_ p;
  p.Frames(2);
  p.app.KeyEvent(WebApp::Key::Save, true, false);
  const std::string text = p.app.host()->ExportSaveText();
  ASSERT_EQ(text.rfind("LH1:", 0), 0u);

  struct Case {
    const char* what;
    bool pasted;  // else opened as a file named save.txt
    std::string text;
    bool readable;
    const char* card;
  };
  const Case cases[] = {
      {"a pasted save", true, text, true, "Replace game"},
      {"a damaged pasted text", true, text.substr(0, text.size() / 2), true, "OK"},
      {"nothing pasted", true, "", true, "OK"},
      {"an opened save", false, text, true, "Replace game"},
      {"a file the browser could not read", false, "", false, "OK"},
      {"a file far larger than a save", false, std::string(SaveTransfer::kMaxTextFileBytes + 1, 'L'), true, "OK"},
  };
  for (const Case& c : cases) {
    const int saves = p.page.saves;
    if (c.pasted) p.app.Pasted(c.text);
    else p.app.Opened("save.txt", c.text, c.readable);
    p.Frames(1);
    EXPECT_STREQ(CardShown(p.app), c.card) << c.what;
    p.app.KeyEvent(WebApp::Key::Escape, true, false);
    p.Frames(1);
    EXPECT_STREQ(CardShown(p.app), "none") << c.what;
    EXPECT_EQ(p.page.saves, saves) << c.what << ": nothing is replaced before the player says so";
  }
}

// The browser goes fullscreen later than it is asked, if at all, and leaves it by itself on
// Esc: the switch shows what the screen does.
TEST(WebAppTest, FullscreenFollowsTheBrowser) {
  Page_ p;
  p.Frames(2);
  p.app.KeyEvent(WebApp::Key::Fullscreen, true, false);
  EXPECT_EQ(p.page.fullscreenAsked, std::vector<bool>{true});
  EXPECT_FALSE(p.app.host()->settings().get().fullscreen) << "asked, not granted yet";
  p.app.FullscreenChanged(true);
  EXPECT_TRUE(p.app.host()->settings().get().fullscreen);
  p.app.KeyEvent(WebApp::Key::Fullscreen, true, false);
  EXPECT_EQ(p.page.fullscreenAsked, (std::vector<bool>{true, false}));

}

TEST(WebAppTest, APageLeftInFullscreenOpensInItsTab) {
  Page_ p(true);
  EXPECT_FALSE(p.app.host()->settings().get().fullscreen) << "a browser goes fullscreen only on a tap";
}

// The browser's copy whose money file is cut short: the game starts with the rest, says which
// part could not be read and what the newest restore point holds, and "Restore it" brings it back.
TEST(WebAppTest, AStartThatLostPartOfTheGameSaysSoAndRestoresTheNewestPoint) {
  std::vector<std::shared_ptr<model::Record>> point;
  Page_ p([&](WebApp& app, const WebOptions& options) {
    engine::Engine before;  // the records' factories read the clock
    for (const services::StorageService::Slot& slot : services::StorageService::Slots()) point.push_back(slot.makeDefault());
    std::dynamic_pointer_cast<model::ModelMoney>(point[0])->SetMoney(1200);
    std::dynamic_pointer_cast<model::ModelMoney>(point[0])->SetDistance(12300);
    services::RestorePoints(options.stateDir).Write(engine::UtcTime(std::chrono::sys_days{std::chrono::December / 18 / 2026}),
                                                   "prestige", point);
    for (std::size_t i = 0; i < point.size(); ++i) {
      const auto& slot = services::StorageService::Slots()[i];
      std::vector<std::uint8_t> bytes = services::SaveCodec::Encode(*point[i]);
      if (i == 0) bytes.resize(300);
      app.OfferFile(0, "userData" + std::string(slot.fileName), std::move(bytes));
    }
    app.OfferCopy(0, 4, 1.798e12, true);
  });
  p.Frames(2);
  ASSERT_TRUE(p.app.BoxOf("Restore it"));
  ASSERT_TRUE(p.app.BoxOf("Go on"));
  const auto log = p.app.host()->engine().log().lines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("Part of your game could not be read: ROAD TRIP. The damaged file was kept as "
                            "userDataGAME_FILE_SAVE_MONEY.unreadable; your last restore point from ") &&
           line.ends_with(" holds $1.20 K and 12.3 km.");
  })) << ::testing::PrintToString(log);
  EXPECT_EQ(p.app.RoadDistance(), 0.0) << "the money record started as a new game's";
  const Box at = *p.app.BoxOf("Restore it");
  p.app.Pointer(WebApp::PointerPhase::Down, 1, false, {at.x + at.w / 2, at.y + at.h / 2});
  p.app.Pointer(WebApp::PointerPhase::Up, 1, false, {at.x + at.w / 2, at.y + at.h / 2});
  p.Frames(3);
  EXPECT_EQ(p.app.RoadDistance(), 12300.0);
  EXPECT_EQ(services::StorageService::Money()->Money(), 1200.0);
  EXPECT_FALSE(p.app.BoxOf("Restore it"));
  // The save that follows keeps the damaged bytes beside the new file, as the desktop does.
  EXPECT_EQ(p.page.lastFiles.count("userDataGAME_FILE_SAVE_MONEY.unreadable"), 1u);
  EXPECT_EQ(p.page.lastGeneration, 5u) << "the first save continues the copy it started from";
}

TEST(WebAppTest, AStillSceneIsSentOnceACoveredPageNothingAndTheGameRunsOnUnderneath) {
  Page_ p;
  p.Frames(2);
  p.app.KeyEvent(WebApp::Key::Escape, true, false);  // the welcome back of a fresh start
  p.app.KeyEvent(WebApp::Key::Escape, false, false);
  p.Frames(60);
  // A standing car: what changes on the road tab is a few texts and tweens now and then.
  int before = p.page.frames;
  p.Frames(120);
  EXPECT_LT(p.page.frames - before, 120 * 3 / 10) << "a still road is drawn again only where it changed";
  ASSERT_GT(p.page.frames, before) << "the sun turns";
  ASSERT_TRUE(p.page.lastDamage) << "the page is told where";
  for (const Box& b : *p.page.lastDamage) EXPECT_LT(b.y, 760) << "the sky changed, not the road";

  // Under the turn-your-device cover nothing is drawn, and the game's time goes on.
  before = p.page.frames;
  const double time = p.app.GameTime();
  for (int i = 0; i < 60; ++i) EXPECT_FALSE(p.app.Frame(1.0f / 60, 1000, 1, true));
  EXPECT_EQ(p.page.frames, before);
  EXPECT_NEAR(p.app.GameTime() - time, 1.0, 0.01);
  // The cover gone, the canvas is drawn at once, and once more only where something changed.
  EXPECT_TRUE(p.app.Frame(1.0f / 60, 1000, 1, false));
  EXPECT_FALSE(p.page.lastDamage) << "drawn whole";
  // A resized canvas (cleared) and another pixel scale are drawn whatever they show.
  p.app.Redraw();
  EXPECT_TRUE(p.app.Frame(0, 1000, 1, false));
  EXPECT_TRUE(p.app.Frame(0, 1000, 2, false));
  p.app.Frame(0, 1000, 2, false);  // the pictures were made anew at that scale in the frame before
  EXPECT_FALSE(p.app.Frame(0, 1000, 2, false)) << "no time passed, nothing changed";

  // Driving, the road scrolls: every frame is drawn.
  p.app.Pointer(WebApp::PointerPhase::Down, 5, true, kGas);
  p.Frames(60);
  before = p.page.frames;
  p.Frames(60);
  EXPECT_EQ(p.page.frames - before, 60);
}

TEST(WebAppTest, TheFramePeriodFollowsTheBatterySaverAndTheFocusAndAPhoneStartsSavingItsBattery) {
  {
    Page_ p;
    EXPECT_FALSE(p.app.host()->settings().get().batterySaver);
    EXPECT_NEAR(p.app.FramePeriod(), 1.0 / 60, 1e-9);
    p.app.host()->settings().Change([](Settings& s) { s.batterySaver = true; });
    EXPECT_NEAR(p.app.FramePeriod(), 1.0 / 30, 1e-9);
    p.app.Focus(false);
    EXPECT_NEAR(p.app.FramePeriod(), 0.1, 1e-9) << "ten a second without the focus, as the desktop";
    p.app.Focus(true);
    p.app.host()->settings().Change([](Settings& s) { s.batterySaver = false; });
  }
  // A phone's page starts with it on; a player who turned it off keeps it off.
  testing::TempFolder folder;
  WebOptions phone;
  phone.dataDir = folder.path() + "/save";
  phone.stateDir = folder.path() + "/state";
  phone.settingsPath = folder.path() + "/config/settings.json";
  phone.contentPath = "data/content.json";
  phone.phone = true;
  for (const bool chosen : {true, false}) {
    FakePage page;
    WebApp app(page, phone);
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.host()->settings().get().batterySaver, chosen);
    EXPECT_NEAR(app.FramePeriod(), chosen ? 1.0 / 30 : 1.0 / 60, 1e-9);
    app.host()->settings().Change([](Settings& s) { s.batterySaver = false; });
    app.Close();
  }
}

}  // namespace
}  // namespace longhaul::frontend::web
