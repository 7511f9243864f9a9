/*
 * Drives the sync client through linking, joining, uploads, fast-forwards, conflicts, failures and
 * restarts, with a fake server and no real network or clock. A Device bundles one client with its
 * transport, state store and a game that is just a text; the client reaches that game through
 * callbacks, so a test can see what was adopted, kept aside or announced. Requests are answered
 * when the transport is polled, and holding the transport lets a test act between a request and
 * its answer. Time passes through Update and Played, or by changing the device's own clock value.
 */
#include "sync/client/SyncClient.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sync/client/FakeServer.h"

namespace longhaul::sync {
namespace {

using testing::FakeServer;
using testing::FakeTransport;
using Outcome = SyncClient::Outcome;
using Phase = SyncClient::Phase;

constexpr const char* kServer = "http://127.0.0.1:8787";

// One device: its game is a text, and what sync did to it is written down.
struct Device {
  // Passing a store lets a second Device start from state that another one saved, as a restart
  // does. Without it the device uses its own empty store.
  Device(FakeServer& server, std::string name, SyncStateStore* shared = nullptr)
      : transport(server), storeRef(shared ? *shared : store), client(&transport, storeRef, Game(), std::move(name)) {}

  // The callbacks capture this, so a Device has to stay where it was built for as long as a client
  // holds them.
  SyncClient::Game Game() {
    SyncClient::Game g;
    g.exportText = [this] { return game; };
    g.adopt = [this](const std::string& text, bool keepLive) {
      // The push must come before the assignment below, or the restore point would hold the
      // incoming game instead of the live one.
      if (keepLive) kept.push_back(game);  // the live game becomes a restore point
      game = text;
    };
    g.keepAside = [this](const std::string& text) { kept.push_back(text); };
    g.now = [this] { return now; };
    g.log = [this](const std::string& line) { log.push_back(line); };
    g.notice = [this](const std::string& text) { notices.push_back(text); };
    return g;
  }

  // Turns a callback operation into a plain call: the callback fills out, and the transport is
  // polled until it does. An operation refused at once needs no poll. Ten polls without an answer
  // record a failure and give a default Outcome, so the test goes on without reading an empty
  // optional.
  template <class Op>
  Outcome Run(Op op) {
    std::optional<Outcome> out;
    op([&](const Outcome& o) { out = o; });
    for (int i = 0; i < 10 && !out; ++i) transport.Poll();
    EXPECT_TRUE(out.has_value());
    return out.value_or(Outcome{});
  }
  Outcome Link() {
    return Run([&](SyncClient::Done d) { client.Link(kServer, "", d); });
  }
  Outcome Join(const std::string& code) {
    return Run([&](SyncClient::Done d) { client.Join(kServer, code, "", d); });
  }
  Outcome Now() {
    return Run([&](SyncClient::Done d) { client.SyncNow(d); });
  }
  Outcome Resolve(bool keepThis) {
    return Run([&](SyncClient::Done d) { client.Resolve(keepThis, d); });
  }
  // Both steps are needed: the client learns of new play only through MarkChanged, not by
  // comparing texts.
  void Play(const std::string& text) {
    game = text;
    client.MarkChanged();
  }

  FakeTransport transport;
  MemoryStateStore store;
  // Bound either to the shared store or to the member above; the client uses this reference, never
  // the member directly.
  SyncStateStore& storeRef;
  std::string game = "LH1:new game";
  std::vector<std::string> kept, log, notices;
  std::int64_t now = 1'800'000'000;
  // Declared last because members are built in this order: the client is given the transport and
  // the store, and its callbacks use the game and the lists above.
  SyncClient client;
};

// Both devices talk to the same server, which is declared first so that it exists before their
// transports refer to it and outlives them.
struct SyncClientTest : ::testing::Test {
  FakeServer server;
  Device desk{server, "Desk"};
  Device phone{server, "Phone"};

  // The desk links and uploads its game; the phone joins with the code and continues it.
  void Pair() {
    desk.Play("LH1:desk 1");
    const Outcome linked = desk.Link();
    ASSERT_TRUE(linked.ok) << linked.error;
    EXPECT_EQ(linked.code, "ABCD-2345");
    EXPECT_EQ(linked.revision, 1);
    // Typed in lower case on purpose: it must still match the code shown as ABCD-2345.
    const Outcome joined = phone.Join("abcd-2345");
    ASSERT_TRUE(joined.ok) << joined.error;
    EXPECT_EQ(joined.result, "downloaded");
    ASSERT_EQ(phone.game, "LH1:desk 1");
  }
};

TEST_F(SyncClientTest, JoiningContinuesTheAccountsGameAndKeepsTheOwnAside) {
  phone.game = "LH1:phone before";
  Pair();
  EXPECT_EQ(phone.kept, std::vector<std::string>{"LH1:phone before"});
  EXPECT_TRUE(phone.notices.empty()) << "a join is asked for; it needs no notice";
  // The phone now holds exactly revision 1, so its next sync can compare the server's head with 1
  // and fast-forward if only the other side moved.
  EXPECT_EQ(phone.client.state().base, 1);
  EXPECT_FALSE(phone.client.state().changed);
  // A used code is refused, and that device stays unlinked.
  Device third{server, "Tab"};
  const Outcome again = third.Join("ABCD-2345");
  EXPECT_FALSE(again.ok);
  EXPECT_FALSE(third.client.state().linked());
}

TEST_F(SyncClientTest, AnUnchangedDeviceFastForwardsWithANotice) {
  Pair();
  phone.Play("LH1:phone 2");
  EXPECT_EQ(phone.Now().result, "uploaded");
  const Outcome ff = desk.Now();
  EXPECT_EQ(ff.result, "downloaded");
  EXPECT_EQ(ff.revision, 2);
  EXPECT_EQ(desk.game, "LH1:phone 2");
  EXPECT_EQ(desk.notices, std::vector<std::string>{"Continued the game from Phone"});
  EXPECT_TRUE(desk.kept.empty()) << "the desk's game was the server's base: nothing to keep aside";
  EXPECT_EQ(desk.Now().result, "up to date");
  // A fast-forward is a plain pull: no upload was tried on the stale base.
  EXPECT_EQ(server.puts, 2);
}

TEST_F(SyncClientTest, BothChangedPausesOnTheChoiceAndEachChoiceKeepsTheOtherGame) {
  // Each choice gets its own server and devices, so the revisions start again at 1 and the first
  // round's result cannot leak into the second.
  for (const bool keepThis : {true, false}) {
    SCOPED_TRACE(keepThis ? "keep this device's" : "keep Phone's");
    FakeServer fresh;
    Device a{fresh, "Desk"}, b{fresh, "Phone"};
    a.Play("LH1:desk 1");
    ASSERT_TRUE(a.Link().ok);
    ASSERT_TRUE(b.Join(a.client.code()).ok);
    b.Play("LH1:phone 2");
    ASSERT_EQ(b.Now().result, "uploaded");
    a.Play("LH1:desk 2");
    const Outcome c = a.Now();
    EXPECT_EQ(c.result, "conflict");
    ASSERT_EQ(a.client.phase(), Phase::Conflict);
    EXPECT_EQ(a.client.StatusText(), "Conflict: choose a game");
    ASSERT_TRUE(a.client.conflict());
    EXPECT_EQ(a.client.conflict()->device, "Phone");
    EXPECT_EQ(a.client.conflict()->mine, "LH1:desk 2");
    EXPECT_EQ(a.client.conflict()->summary.roadMetres, 1200.0);
    // Nothing replaced, nothing pushed while the player has not chosen, however often asked.
    EXPECT_EQ(a.game, "LH1:desk 2");
    EXPECT_TRUE(a.kept.empty());
    EXPECT_EQ(a.Now().result, "conflict");
    a.client.WentToBackground();
    // Twice the period is more than enough for a timed sync to fall due, so an unchanged server
    // text shows that the conflict holds it back.
    a.client.Update(SyncClient::kPeriodSeconds * 2);
    EXPECT_EQ(fresh.text, "LH1:phone 2");

    const Outcome r = a.Resolve(keepThis);
    ASSERT_TRUE(r.ok) << r.error;
    // Whichever game loses goes aside: the server's copy when this device's game is kept, the live
    // game when the other is taken.
    EXPECT_EQ(a.kept, keepThis ? std::vector<std::string>{"LH1:phone 2"} : std::vector<std::string>{"LH1:desk 2"});
    EXPECT_EQ(a.game, keepThis ? "LH1:desk 2" : "LH1:phone 2");
    EXPECT_EQ(fresh.text, keepThis ? "LH1:desk 2" : "LH1:phone 2");
    EXPECT_EQ(r.result, keepThis ? "uploaded" : "downloaded");
    // The desk's first game was revision 1 and the phone's was 2. Keeping this device's game
    // uploads it as 3; taking the phone's uploads nothing, so the head stays at 2.
    EXPECT_EQ(fresh.head, keepThis ? 3 : 2);
    EXPECT_EQ(a.client.phase(), Phase::Synced);
    // And the other device simply continues whichever was kept.
    EXPECT_EQ(b.Now().result, keepThis ? "downloaded" : "up to date");
    EXPECT_EQ(b.game, a.game);
  }
}

TEST_F(SyncClientTest, AStaleDeviceThatWakesNeverReplacesTheNewerGame) {
  Pair();
  desk.Play("LH1:desk played, then left in the background");
  phone.Play("LH1:phone played on");
  ASSERT_EQ(phone.Now().result, "uploaded");
  desk.client.WentToBackground();  // the desk wakes and saves
  desk.transport.Poll();
  // The desk still builds on revision 1 while the phone has made 2 the head, and the desk has play
  // of its own, so neither side may simply win.
  EXPECT_EQ(desk.client.phase(), Phase::Conflict);
  EXPECT_EQ(server.text, "LH1:phone played on");
  EXPECT_EQ(phone.Now().result, "up to date");
  EXPECT_EQ(phone.game, "LH1:phone played on");
}

TEST_F(SyncClientTest, OfflineThePlayGoesOnAndCatchesUpWithABackOff) {
  Pair();
  desk.Play("LH1:desk offline");
  // The two modes run one after the other without a success between them, so the second failure
  // counts on top of the first.
  for (const auto mode : {FakeServer::Mode::Down, FakeServer::Mode::Failing}) {
    server.mode = mode;
    const Outcome o = desk.Now();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(desk.client.phase(), Phase::Offline);
    EXPECT_EQ(desk.client.StatusText(), "Offline: will sync when the server answers");
  }
  // Tries again after 5 s, then 10, 20...: the second failure doubled the wait.
  const int before = desk.transport.sent;
  desk.client.Update(9.5);
  EXPECT_EQ(desk.transport.sent, before);
  // 9.5 s and 1 s add up to 10.5 s, past the 10 s wait, so exactly one new try goes out.
  desk.client.Update(1);
  EXPECT_EQ(desk.transport.sent, before + 1);
  desk.transport.Poll();
  EXPECT_EQ(desk.client.phase(), Phase::Offline);
  server.mode = FakeServer::Mode::Up;
  // The third failure doubled the wait to 20 s: 19.5 s sends nothing, and the next second brings
  // it to 20.5 s and sends.
  desk.client.Update(19.5);
  EXPECT_EQ(desk.transport.sent, before + 1);
  desk.client.Update(1);
  desk.transport.Poll();
  EXPECT_EQ(desk.client.phase(), Phase::Synced);
  EXPECT_EQ(server.text, "LH1:desk offline");
  EXPECT_EQ(desk.client.StatusText(), "Synced just now");
  // Moving the device's clock by 125 s stands for waiting; the status gives it as 2 whole minutes.
  desk.now += 125;
  EXPECT_EQ(desk.client.StatusText(), "Synced 2 min ago");
}

TEST_F(SyncClientTest, SyncsEveryFiveMinutesOfPlay) {
  Pair();
  // Counted after pairing, so the requests of the link itself do not disturb the comparison.
  const int before = desk.transport.sent;
  desk.Play("LH1:desk 2");
  desk.client.Update(SyncClient::kPeriodSeconds - 1);
  EXPECT_EQ(desk.transport.sent, before);
  // The step before stopped one second short, so this one reaches the period exactly, which must
  // be enough to send.
  desk.client.Update(1);
  EXPECT_EQ(desk.transport.sent, before + 1);
  desk.transport.Poll();
  EXPECT_EQ(server.text, "LH1:desk 2");
}

TEST_F(SyncClientTest, PlayDuringAnUploadIsNotCountedAsUploaded) {
  Pair();
  phone.Play("LH1:phone 2");
  phone.transport.hold = true;
  std::optional<Outcome> out;
  phone.client.SyncNow([&](const Outcome& o) { out = o; });
  // Falls between the request and its answer: the upload carries the second text, while the game
  // already holds the third.
  phone.Play("LH1:phone 3, played while the upload was under way");
  phone.transport.hold = false;
  phone.transport.Poll();
  ASSERT_TRUE(out && out->ok);
  // Clearing the flag on success would mark the third text as stored on the server, and the next
  // download would replace it.
  EXPECT_TRUE(phone.client.state().changed);
  // So when the desk moves on now, the phone sees a conflict instead of losing that play.
  desk.Now();
  desk.Play("LH1:desk 3");
  ASSERT_EQ(desk.Now().result, "uploaded");
  EXPECT_EQ(phone.Now().result, "conflict");
}

TEST_F(SyncClientTest, FramesWhileTheStartsAnswerComesStillFastForwardButThePlayersInputDoesNot) {
  Pair();
  phone.Play("LH1:phone 2");
  ASSERT_EQ(phone.Now().result, "uploaded");
  // Every case starts with a device at revision 1, unchanged, and a server at revision 2. Only
  // what happens before the answer differs: 0.5 s of frames alone still downloads, while input, or
  // frames beyond the grace time, counts as play and gives a conflict.
  struct Case {
    const char* name;
    double framesDuringRequest;
    bool input;
    const char* result;
  };
  for (const Case c : {Case{"a start's first frames", 0.5, false, "downloaded"},
                       Case{"a tap while the answer came", 0.5, true, "conflict"},
                       Case{"long enough to be play", SyncClient::kIdleGraceSeconds + 1, false, "conflict"}}) {
    SCOPED_TRACE(c.name);
    FakeServer fresh;
    fresh.head = 2;
    fresh.text = "LH1:phone 2";
    fresh.device = "Phone";
    // The saved link below carries the desk's token, which a newly made server does not know by
    // itself.
    fresh.Trust(desk.client.state().token);
    MemoryStateStore store;
    SyncState s = desk.client.state();
    s.base = 1;
    s.changed = false;
    // Saved before the Device is built, because the client reads its link from the store on
    // construction.
    store.Save(s.ToJson());
    Device d{fresh, "Desk", &store};
    d.transport.hold = true;
    std::optional<Outcome> out;
    d.client.SyncNow([&](const Outcome& o) { out = o; });
    // Passed on in frame-like steps, so the client has to add them up: 0.5 s arrives as two calls
    // of 0.25 s.
    for (double t = 0; t < c.framesDuringRequest; t += 0.25) d.client.Played(0.25);
    if (c.input) d.client.MarkChanged();
    d.transport.hold = false;
    d.transport.Poll();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->result, c.result);
  }
}

TEST_F(SyncClientTest, AnAnswerThatComesAfterAnUnlinkChangesNothing) {
  Pair();
  phone.Play("LH1:phone 2");
  ASSERT_EQ(phone.Now().result, "uploaded");
  desk.transport.hold = true;
  std::optional<Outcome> out;
  desk.client.SyncNow([&](const Outcome& o) { out = o; });
  // The request is still held, so its answer, with the phone's newer game, arrives when there is
  // no link left.
  desk.client.Unlink();
  desk.transport.hold = false;
  desk.transport.Poll();
  ASSERT_TRUE(out);
  // The callback still runs, with a failure, so that whoever asked is not left waiting.
  EXPECT_FALSE(out->ok);
  EXPECT_EQ(desk.game, "LH1:desk 1") << "the newer game is not taken for a link that is gone";
  EXPECT_FALSE(desk.client.state().linked());
  EXPECT_FALSE(desk.store.Load().has_value());
}

TEST_F(SyncClientTest, ARefusedTokenUnlinksAndTheGameStays) {
  Pair();
  FakeServer other;  // the same address after the account was deleted: the token means nothing
  Device& d = desk;
  SyncState s = d.client.state();
  MemoryStateStore store;
  store.Save(s.ToJson());
  FakeTransport t(other);
  // This client works on the desk's game through the desk's callbacks, so any replacement would
  // show in d.game below.
  SyncClient c(&t, store, d.Game(), "Desk");
  std::optional<Outcome> out;
  c.SyncNow([&](const Outcome& o) { out = o; });
  t.Poll();
  ASSERT_TRUE(out);
  EXPECT_FALSE(out->ok);
  EXPECT_EQ(c.phase(), Phase::Unlinked);
  EXPECT_FALSE(store.Load().has_value()) << "the token is forgotten";
  EXPECT_EQ(d.game, "LH1:desk 1");
}

TEST_F(SyncClientTest, TheLinkSurvivesARestartAndTheTokenStaysOutOfTheStatusAndLog) {
  Pair();
  const std::string token = desk.client.state().token;
  ASSERT_FALSE(token.empty());
  desk.Play("LH1:desk before the restart");
  // Nothing was synced or closed since the play above, so the changed flag must already be in the
  // store.
  Device restarted{server, "Desk", &desk.store};
  EXPECT_TRUE(restarted.client.state().linked());
  EXPECT_TRUE(restarted.client.state().changed) << "played before the restart";
  // The store holds the link but not the game; without this copy the restarted device would offer
  // its default text.
  restarted.game = desk.game;
  restarted.client.Start();
  restarted.transport.Poll();
  EXPECT_EQ(server.text, "LH1:desk before the restart");
  // Shows that the token really was in use, so its absence from the status and the logs below
  // means something.
  EXPECT_EQ(restarted.transport.lastBearer, token);
  EXPECT_EQ(restarted.client.StatusJson().dump().find(token), std::string::npos);
  for (const auto& line : desk.log) EXPECT_EQ(line.find(token), std::string::npos) << line;
  for (const auto& line : restarted.log) EXPECT_EQ(line.find(token), std::string::npos) << line;
  // A damaged state file costs the link, not the start.
  MemoryStateStore damaged;
  damaged.Save("{not json");
  Device fromDamaged{server, "Desk", &damaged};
  EXPECT_FALSE(fromDamaged.client.state().linked());
}

TEST(SyncClientChecks, RefusesAddressesCodesAndNamesItCannotUse) {
  EXPECT_EQ(SyncClient::CheckedServer("http://127.0.0.1:8787/"), "http://127.0.0.1:8787");
  EXPECT_EQ(SyncClient::CheckedCode(" abcd-2345 "), "ABCD-2345");
  // In turn: two other schemes, no host, a space, no scheme, a line break, and a user name with a
  // password in the address.
  for (const char* bad : {"ftp://host", "file:///etc/passwd", "http://", "http://a b", "127.0.0.1:8787", "http://x\n", "http://me:pw@127.0.0.1:8787"})
    EXPECT_THROW(SyncClient::CheckedServer(bad), std::invalid_argument) << bad;
  for (const char* bad : {"", "ABCD/2345", "ABCD-2345-ABCD-2345", "AB\"CD"})
    EXPECT_THROW(SyncClient::CheckedCode(bad), std::invalid_argument) << bad;
  EXPECT_THROW(SyncClient::CheckedDevice(""), std::invalid_argument);
  EXPECT_THROW(SyncClient::CheckedDevice("a\tb"), std::invalid_argument);
  // Without a transport every operation is refused at once and nothing is kept.
  MemoryStateStore store;
  SyncClient c(nullptr, store, {}, "Desk");
  std::optional<Outcome> out;
  c.Link(kServer, "", [&](const Outcome& o) { out = o; });
  // The callback must have run inside Link itself, as there is no transport to poll.
  ASSERT_TRUE(out);
  EXPECT_FALSE(out->ok);
}

}  // namespace
}  // namespace longhaul::sync
