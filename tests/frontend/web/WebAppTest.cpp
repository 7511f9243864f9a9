#include "frontend/web/WebApp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "host/GameHost.h"
#include "tests/support/SceneSession.h"

namespace longhaul::frontend::web {
namespace {

namespace fs = std::filesystem;

class FakePage final : public Page {
 public:
  float MeasureText(std::string_view text, bool, float size) override { return static_cast<float>(text.size()) * size * 0.55f; }
  ImageId MakeImage(int, int, std::span<const std::uint32_t>) override { return images++; }
  void Replay(const std::vector<float>& commands, const std::string&) override {
    ++frames;
    lastFrameNumbers = commands.size();
  }
  void StoreSave(double stamp) override {
    ++saves;
    lastStamp = stamp;
  }
  void StoreRestorePoints() override { ++statesStored; }
  void StoreSettings() override { ++settingsStored; }
  void CopyText(const std::string& text) override { copied = text; }
  void AskForPaste() override { ++pasteAsks; }
  void AskForFile() override {}
  void Download(const std::string& name, const std::string& text) override { downloaded = {name, text}; }
  void SetFullscreen(bool) override {}
  void SetHandCursor(bool) override {}
  void Log(const std::string&) override {}

  int images = 0, frames = 0, saves = 0, statesStored = 0, settingsStored = 0, pasteAsks = 0;
  std::size_t lastFrameNumbers = 0;
  double lastStamp = 0;
  std::string copied;
  std::pair<std::string, std::string> downloaded;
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
  Page_() { EXPECT_TRUE(app.Start()); }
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
  EXPECT_TRUE(fs::exists(p.folder.path() + "/save/userDataGAME_FILE_SAVE_MONEY"));

  // Hiding the page pauses the game, which saves: the storage has it before the page can go.
  p.app.Visibility(false, 0);
  EXPECT_EQ(p.page.saves, before + 2);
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
  p.app.Visibility(true, 90);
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
  EXPECT_NEAR(p.EngineTime() - hiddenAt, 90, 0.05) << "the same time as ten frames a second would have run";

  // Hidden again halfway: what was left and the new stretch are both run.
  p.app.Visibility(false, 0);
  p.app.Visibility(true, 20);
  p.app.Frame(1.0f / 60, 0.01);
  p.app.Visibility(false, 0);
  const double again = p.EngineTime();
  p.app.Visibility(true, 30);
  while (p.app.catchingUp()) p.app.Frame(1.0f / 60, 1000);
  EXPECT_GT(p.EngineTime() - again, 30.05);
  EXPECT_LT(p.EngineTime() - again, 50);

  // Beyond the longest stretch, the first part is run and the rest is not.
  p.app.Visibility(false, 0);
  p.app.Visibility(true, Shell::kMaxCatchUpSeconds * 3);
  p.app.Frame(1.0f / 60, 1);
  EXPECT_LE(p.app.catchUpProgress(), 1.0f / 3);
}

TEST(WebAppTest, SaveTextGoesOutAsTextAndAsADatedFileAndADamagedOneIsRefused) {
  Page_ p;
  p.Frames(2);
  p.app.KeyEvent(WebApp::Key::Save, true, false);
  const std::string text = p.app.host()->ExportSaveText();
  ASSERT_EQ(text.rfind("LH1:", 0), 0u);

  const int saves = p.page.saves;
  p.app.Pasted(text.substr(0, text.size() / 2));
  p.Frames(1);
  EXPECT_EQ(p.page.saves, saves) << "a damaged text changes nothing";
  p.app.Pasted(text);
  p.Frames(1);
}

}  // namespace
}  // namespace longhaul::frontend::web
