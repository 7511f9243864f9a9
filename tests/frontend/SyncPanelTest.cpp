#include "frontend/shell/SyncPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/TempFolder.h"
#include "engine/Time.h"
#include "frontend/shell/Platform.h"
#include "frontend/shell/Shell.h"
#include "host/CommandTable.h"
#include "host/GameHost.h"
#include "sync/client/SyncClient.h"
#include "tests/frontend/FakePainter.h"
#include "tests/sync/client/FakeServer.h"

namespace longhaul::testing {
namespace {

using json = nlohmann::ordered_json;

class Machine final : public frontend::Platform {
 public:
  FakePainter painter;
  frontend::Painter& BeginFrame() override {
    painter.texts.clear();
    return painter;
  }
  void EndFrame() override {}
  void AskForClipboardText() override {}
  bool SetClipboardText(const std::string&, std::string&) override { return true; }
  std::string HandOverSaveText(std::string_view) override { return "copy.txt"; }
  void ChooseFile() override {}
  GivenFile ReadGivenFile(const std::string&) override { return {}; }
  void SetHandCursor(bool) override {}
  bool SetFullscreen(bool) override { return true; }
  double WallSeconds() override { return seconds += 0.001; }
  bool Wrote(const std::string& text) const {
    for (const auto& call : painter.texts)
      if (call.text.find(text) != std::string::npos) return true;
    return false;
  }
  double seconds = 0;
};

// The window's shell over a host whose network is a server in memory.
struct SyncPanelTest : ::testing::Test {
  engine::TempFolder folder{"longhaul-sync-panel"};
  sync::testing::FakeServer server;
  Machine machine;
  host::GameHost host{Options()};
  frontend::Shell shell{host, machine, ShellOptions()};

  host::HostOptions Options() {
    host::HostOptions o;
    o.dataDir = folder.path() + "/data";
    o.stateDir = folder.path() + "/state";
    o.seed = 1;
    o.clockStart = "2027-01-04 08:00:00Z";
    o.syncDevice = "Desk";
    o.makeSyncTransport = [this] { return std::unique_ptr<sync::Transport>(std::make_unique<sync::testing::FakeTransport>(server)); };
    return o;
  }
  frontend::Shell::Options ShellOptions() {
    frontend::Shell::Options o;
    o.dataDir = folder.path() + "/data";
    o.stateDir = folder.path() + "/state";
    o.syncServer = "http://127.0.0.1:8787";
    o.typesCodes = true;
    o.editsSyncServer = true;
    return o;
  }
  json Run(const json& c) { return host.commands().Execute(c); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) shell.Update(1.0f / 60.0f);
    shell.Draw();
  }
  void Tap(const std::string& name) {
    Frames(1);
    ASSERT_EQ(Run({{"cmd", "tap"}, {"name", name}})["ok"], true) << name;
    Frames(2);
  }
  void OpenCard() {
    Run({{"cmd", "key"}, {"name", "Escape"}});
    Run({{"cmd", "click"}, {"path", "SettingsPanel.Open"}});
    Frames(30);
    Tap("Sync between devices");
  }
};

TEST_F(SyncPanelTest, ACodeTypedOnTheCardIsNotTheGamesKeys) {
  OpenCard();
  EXPECT_TRUE(machine.Wrote("Not linked"));
  Tap("Enter a code");
  ASSERT_TRUE(shell.syncPanel().typing());
  const bool muted = host.settings().get().muted;
  const auto tab = shell.tab();
  for (const char* key : {"M", "3", "G"}) Run({{"cmd", "key"}, {"name", key}});
  Run({{"cmd", "type"}, {"text", "am3g-2 x"}});
  Frames(1);
  EXPECT_EQ(shell.syncPanel().model().typed, "AM3G-2X");
  EXPECT_TRUE(machine.Wrote("AM3G-2X"));
  EXPECT_EQ(host.settings().get().muted, muted);
  EXPECT_EQ(shell.tab(), tab);
  // An unknown code: the card says so, and this device stays unlinked.
  Run({{"cmd", "type"}, {"text", ""}, {"enter", true}});
  Frames(2);
  EXPECT_FALSE(host.sync().state().linked());
  EXPECT_NE(shell.syncPanel().model().error.find("no such code"), std::string::npos);
}

TEST_F(SyncPanelTest, ALinkShowsTheCodeAndAConflictHoldsTheGameUntilAGameIsChosen) {
  Run({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 999}});
  const std::string phones = Run({{"cmd", "export_text"}})["value"];
  Run({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 100}});
  OpenCard();
  Tap("Link this device");
  Frames(2);
  EXPECT_TRUE(machine.Wrote("ABCD-2345"));
  EXPECT_TRUE(machine.Wrote("10 min left"));
  EXPECT_TRUE(machine.Wrote("Synced just now"));
  // What the window draws never holds the device's token.
  const std::string token = host.sync().state().token;
  ASSERT_FALSE(token.empty());
  for (const auto& call : machine.painter.texts) EXPECT_EQ(call.text.find(token), std::string::npos) << call.text;

  // The phone moved on from revision 1, and the desk played too.
  server.head = 2;
  server.text = phones;
  server.device = "Phone";
  Run({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 150}});
  Tap("Sync now");
  Frames(2);
  ASSERT_TRUE(shell.syncPanel().holdsGame());
  EXPECT_TRUE(machine.Wrote("Keep Phone's"));
  EXPECT_TRUE(machine.Wrote("Keep this device's"));
  const auto frame = host.engine().time().frameCount;
  Frames(30);
  EXPECT_EQ(host.engine().time().frameCount, frame) << "the game waits for the choice";
  EXPECT_EQ(Run({{"cmd", "get"}, {"path", "ModelMoney._money"}})["value"], 150);

  Tap("Keep Phone's");
  Frames(3);
  EXPECT_FALSE(shell.syncPanel().holdsGame());
  EXPECT_EQ(Run({{"cmd", "get"}, {"path", "ModelMoney._money"}})["value"], 999);
  const auto points = host.RestorePoints();
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.front().reason, "sync");
  EXPECT_EQ(points.front().money, 150);
  EXPECT_GT(host.engine().time().frameCount, frame);
}

// The address decides where the device's token goes: a bad one is refused on the card and
// changes nothing; a good one becomes the setting, over the run's --sync-server; once linked
// the device keeps its server.
TEST_F(SyncPanelTest, TheServerIsChangedOnTheCardOnlyWhileNotLinked) {
  OpenCard();
  EXPECT_TRUE(machine.Wrote("Server http://127.0.0.1:8787"));
  Tap("Change server");
  const frontend::SyncPanel& panel = shell.syncPanel();
  ASSERT_TRUE(panel.model().typingServer);
  EXPECT_EQ(panel.model().typed, "http://127.0.0.1:8787") << "edited from what it is";
  while (!panel.model().typed.empty()) shell.TextKey(false);
  Run({{"cmd", "key"}, {"name", "M"}});
  Run({{"cmd", "type"}, {"text", "ftp://sync.example.org"}, {"enter", true}});
  Frames(1);
  EXPECT_TRUE(panel.typing());
  EXPECT_TRUE(machine.Wrote("The server address must start with http:// or https://"));
  EXPECT_FALSE(host.settings().get().muted) << "typing is not the game's keys";

  // "Paste" puts the clipboard's address in the field, to be looked at before it is kept.
  Tap("Paste");
  shell.Pasted("  http://me:secret@10.0.0.5:8787\n");
  Frames(1);
  EXPECT_EQ(panel.model().typed, "http://me:secret@10.0.0.5:8787");
  Tap("Save");
  EXPECT_TRUE(machine.Wrote("The server address must not hold a name or a password"));
  EXPECT_EQ(host.settings().get().syncServer, "http://127.0.0.1:8787");

  Tap("Paste");
  shell.Pasted("https://sync.example.org:8443");
  Frames(1);
  Tap("Save");
  EXPECT_FALSE(panel.typing());
  EXPECT_EQ(host.settings().get().syncServer, "https://sync.example.org:8443");
  EXPECT_TRUE(machine.Wrote("Server https://sync.example.org:8443"));

  Tap("Link this device");
  Frames(2);
  ASSERT_TRUE(host.sync().state().linked());
  EXPECT_EQ(host.sync().state().server, "https://sync.example.org:8443");
  EXPECT_FALSE(panel.model().changeServer) << "a linked device keeps the server it linked with";
  EXPECT_FALSE(machine.Wrote("Change server"));
  Tap("Unlink");
  EXPECT_TRUE(panel.model().changeServer);
}

}  // namespace
}  // namespace longhaul::testing
