/*
 * Plays whole sync stories with the real service and real consoles, then puts a failing or hanging
 * server in their place. Money stands for the game: each device plays to an amount of its own, so
 * one number tells whose game is live, uploaded or kept as a restore point. The fault tests skip
 * linking and start from a prepared state, because their server could never complete a link. The
 * last one runs the game host inside the test itself, where single frames can be timed.
 */
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/DataFolder.h"
#include "host/GameHost.h"
#include "sync/client/SyncClient.h"
#include "sync/desktop/CurlTransport.h"
#include "tests/sync/ends/Devices.h"

namespace longhaul::sync::ends {
namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot bend a measurement.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct SyncEndsTest : ::testing::Test {
  // Members are destroyed in reverse order, so the folder is removed only after the consoles and
  // the service that use it are gone.
  Folder folder;
  Service service{folder.path / "service"};
  Console desk{folder.path, "Desk"};
  Console phone{folder.path, "Phone"};

  // The desk links with a code; the phone enters it and continues the desk's game.
  void Pair() {
    desk.Play(1234);
    const Json link = desk.Sync({{"op", "link"}, {"server", service.url()}});
    ASSERT_EQ(link["ok"], true) << link.dump();
    ASSERT_TRUE(link["code"].is_string());
    EXPECT_EQ(link["code"].get<std::string>().size(), 9u);
    EXPECT_EQ(link["expires_in"], 600);
    EXPECT_EQ(link["revision"], 1);
    const Json join = phone.Sync({{"op", "join"}, {"server", service.url()}, {"code", link["code"]}});
    ASSERT_EQ(join["ok"], true) << join.dump();
    EXPECT_EQ(join["result"], "downloaded");
    // Asserted rather than expected: every test that follows builds on both devices holding the
    // same game at revision 1.
    ASSERT_EQ(phone.Money(), 1234);
  }
};

TEST_F(SyncEndsTest, TwoConsolesLinkedByACodeContinueOneGameBothWays) {
  Pair();
  // The phone's own new game was kept aside, not lost.
  const auto points = phone.Backups();
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.front()["reason"], "sync");

  phone.Play(5000);
  // The whole answer is compared, so an extra field or another revision would fail as well.
  EXPECT_EQ(phone.Sync({{"op", "now"}}), (Json{{"ok", true}, {"result", "uploaded"}, {"revision", 2}}));
  // The desk has not changed since revision 1: a fast-forward.
  EXPECT_EQ(desk.Sync({{"op", "now"}}), (Json{{"ok", true}, {"result", "downloaded"}, {"revision", 2}}));
  EXPECT_EQ(desk.Money(), 5000);
  EXPECT_TRUE(desk.Backups().empty()) << "a fast-forward keeps no restore point: the server holds the base";
  EXPECT_NE(desk.Run({{"cmd", "log"}}).dump().find("continued the game from Phone"), std::string::npos);
  EXPECT_EQ(desk.Sync({{"op", "now"}})["result"], "up to date");

  desk.Play(7000);
  EXPECT_EQ(desk.Sync({{"op", "now"}})["result"], "uploaded");
  EXPECT_EQ(phone.Sync({{"op", "now"}})["result"], "downloaded");
  EXPECT_EQ(phone.Money(), 7000);

  // The link outlives the console; closing pushes what was played since.
  phone.Play(8000);
  // Returns only when the console has ended, so its last push is over before the desk asks.
  phone.Close();
  EXPECT_EQ(desk.Sync({{"op", "now"}})["result"], "downloaded");
  EXPECT_EQ(desk.Money(), 8000);
  phone.Open();
  const Json status = phone.Sync({{"op", "status"}});
  EXPECT_EQ(status["linked"], true);
  EXPECT_EQ(status["device"], "Phone");
  // Revision 1 came from linking, 2 from the phone's 5000, 3 from the desk's 7000, and 4 from the
  // 8000 pushed at closing.
  EXPECT_EQ(status["revision"], 4);
  EXPECT_EQ(status["state"], "Synced just now");
}

TEST_F(SyncEndsTest, BothChangedTheGamePausesOnTheChoiceAndTheOtherGameBecomesARestorePoint) {
  Pair();
  // The amounts trace one conflict: kept is what both devices hold at the end, asideMoney what the
  // phone's newest restore point holds.
  struct Round {
    const char* keep;
    double deskMoney, phoneMoney, kept, asideMoney;
  };
  // First the phone takes the desk's 100 and its own 200 goes aside; then it keeps its own 400 and
  // the desk's 300 goes aside.
  for (const Round round : {Round{"other", 100, 200, 100, 200}, Round{"this", 300, 400, 400, 300}}) {
    SCOPED_TRACE(round.keep);
    desk.Play(round.deskMoney);
    phone.Play(round.phoneMoney);
    ASSERT_EQ(desk.Sync({{"op", "now"}})["result"], "uploaded");
    ASSERT_EQ(phone.Sync({{"op", "now"}})["result"], "conflict");
    const Json status = phone.Sync({{"op", "status"}});
    EXPECT_EQ(status["state"], "Conflict: choose a game");
    EXPECT_EQ(status["conflict"]["device"], "Desk");
    EXPECT_EQ(status["conflict"]["summary"]["money"], round.deskMoney);
    // Nothing is overwritten before the choice, on either side.
    EXPECT_EQ(phone.Sync({{"op", "now"}})["result"], "conflict");
    EXPECT_EQ(phone.Money(), round.phoneMoney);
    // A push by the phone during the conflict would have moved the head, and the desk would
    // download here instead.
    EXPECT_EQ(desk.Sync({{"op", "now"}})["result"], "up to date");

    const Json resolved = phone.Sync({{"op", "resolve"}, {"keep", round.keep}});
    ASSERT_EQ(resolved["ok"], true) << resolved.dump();
    EXPECT_EQ(resolved["result"], std::string(round.keep) == "this" ? "uploaded" : "downloaded");
    EXPECT_EQ(phone.Money(), round.kept);
    const auto points = phone.Backups();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front()["reason"], "sync");
    EXPECT_EQ(points.front()["money"], round.asideMoney);
    // Brings the desk to the chosen game, so that the next round starts with both devices on the
    // same revision. It downloads only when the phone kept its own game.
    desk.Sync({{"op", "now"}});
    EXPECT_EQ(desk.Money(), round.kept);
  }

  // The token: in the state folder's own file, and nowhere a player or a log carries.
  const std::string token = phone.Token();
  // A very short token might turn up in the searches below by pure chance.
  ASSERT_GE(token.size(), 32u);
  for (Console* c : {&desk, &phone}) {
    EXPECT_EQ(c->Run({{"cmd", "log"}}).dump().find(token), std::string::npos);
    EXPECT_EQ(c->Run({{"cmd", "export_text"}}).dump().find(token), std::string::npos);
    EXPECT_EQ(c->Sync({{"op", "status"}}).dump().find(token), std::string::npos);
  }
  // Both consoles end first, so the files searched next include what they write on closing.
  phone.Close();
  desk.Close();
  for (const auto& entry : fs::recursive_directory_iterator(folder.path)) {
    // The token belongs in sync.json, and the service's database is left out as well; every other
    // regular file is searched, saves and service logs included.
    if (!entry.is_regular_file() || entry.path().filename() == "sync.json" || entry.path().extension() == ".sqlite") continue;
    EXPECT_EQ(ReadFile(entry.path()).find(token), std::string::npos) << entry.path();
  }
  EXPECT_EQ(service.Logs().find(token), std::string::npos);
  // Compared exactly: a missing owner right fails just as a right for group or others does.
  EXPECT_EQ(fs::status(phone.state() / "sync.json").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SyncEndsTest, AStaleDeviceThatWakesNeverReplacesTheNewerGame) {
  Pair();
  desk.Play(111);  // played, then left in the background without a sync
  phone.Play(222);
  ASSERT_EQ(phone.Sync({{"op", "now"}})["result"], "uploaded");
  // The desk wakes and saves: its push names revision 1, which is no longer the head.
  EXPECT_EQ(desk.Run({{"cmd", "app"}, {"event", "pause"}})["ok"], true);
  EXPECT_EQ(desk.Sync({{"op", "now"}})["result"], "conflict");
  EXPECT_EQ(desk.Sync({{"op", "status"}})["conflict"]["device"], "Phone");
  // The conflict leaves the desk's own game live, as nobody has chosen yet.
  EXPECT_EQ(desk.Money(), 111);
  EXPECT_EQ(phone.Sync({{"op", "now"}})["result"], "up to date");
  EXPECT_EQ(phone.Money(), 222);
}

TEST_F(SyncEndsTest, OfflineTheGamePlaysOnAndCatchesUpWhenTheServiceIsBack) {
  Pair();
  service.Stop();
  desk.Play(321);
  const Json offline = desk.Sync({{"op", "now"}});
  EXPECT_EQ(offline["ok"], false);
  EXPECT_EQ(desk.Sync({{"op", "status"}})["state"], "Offline: will sync when the server answers");
  // A second change while offline: what must arrive later is the latest state, 654, not the 321 of
  // the failed try.
  desk.Play(654);
  service.Restart();
  // An explicit sync goes out at once, without waiting for the back-off of the failed one.
  EXPECT_EQ(desk.Sync({{"op", "now"}})["result"], "uploaded");
  EXPECT_EQ(phone.Sync({{"op", "now"}})["result"], "downloaded");
  EXPECT_EQ(phone.Money(), 654);
}

// A device linked to a server that fails, or that takes requests and never answers.
TEST(SyncEndsFaults, AServerThatAnswers500OrHangsLeavesTheGamePlaying) {
  for (const auto mode : {BadServer::Mode::Fail, BadServer::Mode::Hang}) {
    SCOPED_TRACE(mode == BadServer::Mode::Fail ? "500" : "hanging");
    Folder folder;
    BadServer bad(mode);
    fs::create_directories(folder.path / "Desk" / "state");
    // A link as an earlier run would have left it, marked as changed so there is play to push. The
    // token can be any text, since BadServer does not look at what it receives.
    const Json state{{"server", bad.url()}, {"account", "1"}, {"token", "t0ken"}, {"device", "Desk"},
                     {"base", 1},           {"changed", true}, {"lastSynced", 0}};
    std::ofstream(folder.path / "Desk" / "state" / "sync.json") << state.dump();
    // A timeout of 1 instead of the usual 5 keeps the hanging case short.
    Console desk(folder.path, "Desk", "1");
    const auto start = Clock::now();
    const Json now = desk.Sync({{"op", "now"}});
    EXPECT_EQ(now["ok"], false) << now.dump();
    // Far above the timeout of 1, to allow for a slow machine, yet it still catches a request
    // without any limit.
    EXPECT_LT(SecondsSince(start), 10);
    const auto frames = Clock::now();
    // 1200 frames of 1/60 s are 20 s of game time, enough for a back-off of 5 s to run out and try
    // again while the frames go on.
    EXPECT_EQ(desk.Run({{"cmd", "frames"}, {"n", 1200}, {"dt", 1.0 / 60}})["ok"], true);
    EXPECT_LT(SecondsSince(frames), 5) << "the back-off's tries do not hold the frames up";
    EXPECT_EQ(desk.Sync({{"op", "status"}})["state"], "Offline: will sync when the server answers");
    EXPECT_GE(bad.connections(), 1);
  }
}

// The window's and the page's frames run through the same host: with a request under way that
// takes far longer than a frame, every frame still takes what a frame takes.
TEST(SyncEndsFaults, AFrameNeverWaitsForTheNetwork) {
  Folder folder;
  BadServer hanging(BadServer::Mode::Hang);
  // Runs 240 frames and returns the slowest, once without a link as the measure and once with a
  // request hanging. The two runs use separate folders, so the second does not load what the first
  // saved.
  auto frameTimes = [&](bool linked) {
    host::HostOptions options;
    options.dataDir = (folder.path / (linked ? "linked" : "alone") / "data").string();
    options.stateDir = (folder.path / (linked ? "linked" : "alone") / "state").string();
    options.seed = 7;
    options.makeSyncTransport = [] {
      CurlTransport::Limits limits;
      // Longer than the 240 frames are expected to take, so the request cannot time out during the
      // measurement.
      limits.totalSeconds = 30;
      return std::unique_ptr<Transport>(std::make_unique<CurlTransport>(limits));
    };
    const std::string server = hanging.url();
    options.makeSyncStore = [linked, server] {
      auto store = std::make_unique<MemoryStateStore>();
      SyncState s;
      s.server = server;
      s.token = "t0ken";
      s.device = "Desk";
      // Without a link the store stays empty, so the host has no server to call.
      if (linked) store->Save(s.ToJson());
      return std::unique_ptr<SyncStateStore>(std::move(store));
    };
    host::GameHost host(options);
    double worst = 0;
    for (int i = 0; i < 240; ++i) {
      const auto start = Clock::now();
      host.Frame(1.0f / 60);
      // The slowest frame counts, not the average: one wait of 30 s spread over 240 frames is only
      // 0.125 s each and would pass the limit below.
      worst = std::max(worst, SecondsSince(start));
    }
    if (linked) {
      // Proves that a request was under way during the frames; otherwise the linked run would
      // measure nothing new.
      EXPECT_EQ(host.sync().transport()->pending(), 1) << "the start's request still hangs";
    }
    return worst;
  };
  const double alone = frameTimes(false);
  const double linked = frameTimes(true);
  // A waiting frame would take the request's 30 s; a shared test machine's noise is far less.
  EXPECT_LT(linked, std::max(0.25, alone * 4)) << "alone " << alone << " s, linked " << linked << " s";
}

}  // namespace
}  // namespace longhaul::sync::ends
