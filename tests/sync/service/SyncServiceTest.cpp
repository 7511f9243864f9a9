/*
 * Runs the sync service against SQLite and PostgreSQL and talks to it over HTTP as devices would.
 * The fixture starts a service for each test, Create and Put send the common requests, and the
 * tests read replies back through the protocol's own Parse functions. One rule runs through it: a
 * put names the revision it builds on, is accepted only if that is the head, and makes revision
 * base + 1. The tests try this in sequence, under concurrent clients, across a kill and restart,
 * after dropped connections and amid malformed requests. Worker threads reach service_ through
 * port(), so they must be joined before it is replaced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <mutex>
#include <set>

#include "sync/protocol/Messages.h"
#include "sync/protocol/Revisions.h"
#include "tests/sync/service/SyncHarness.h"

namespace longhaul::sync::testing {
namespace {

// What a device holds after creating or joining an account. Paired devices have the same id but
// different tokens, and the token alone goes with a request.
struct Account {
  std::int64_t id = 0;
  std::string token;
};

// What no answer may carry: a stack, a file path, SQL, a backend's own words.
void ExpectNothingInternal(const Reply& reply, const std::vector<std::string>& secrets = {}) {
  // A save text is base64, which may spell anything; what it holds is the player's own.
  std::string body = reply.body;
  // Empties each quoted save text in the copy but leaves its quotes, so "text":"LH1:abc" becomes
  // "text":"". The search resumes just past the opening quote. If the closing quote is missing,
  // the count passed to erase is larger than what is left, and erase then cuts to the end of the
  // body.
  for (std::size_t at = body.find("\"LH1:"); at != std::string::npos; at = body.find("\"LH1:", at + 1))
    body.erase(at + 1, body.find('"', at + 1) - at - 1);
  // The match is case-sensitive, and "UPDATE " keeps its trailing space so that a longer word
  // beginning with those letters does not trip it.
  for (const char* word : {"SELECT", "INSERT", "UPDATE ", "DELETE FROM", "sqlite", "postgres", "libpq", "/tmp", "/work", "std::",
                           "terminate", "exception", ".cpp", "0x"}) {
    EXPECT_EQ(body.find(word), std::string::npos) << word << " in " << reply.status << " " << body.substr(0, 300);
  }
  // Tokens are looked for in the untouched reply, not in the shortened copy, so one hidden inside
  // a save text would be found too.
  for (const std::string& secret : secrets) EXPECT_EQ(reply.body.find(secret), std::string::npos) << "a token in an answer";
}

// The parameter is the backend's name, "sqlite" or "postgresql", and SetUp picks the database by
// it. Tests share no accounts or revisions through the fixture, so each can count from revision 1
// and expect exact metrics.
class SyncService : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A skip here returns before folder_ and service_ are set. The test body does not run, but
    // TearDown still does and has to cope with both being empty.
    if (GetParam() == "postgresql" && !PostgresUrl()) GTEST_SKIP() << "no PostgreSQL cluster here (tests/sync/with-postgres makes one)";
    folder_ = TempFolder(GetParam());
    db_ = GetParam() == "sqlite" ? "sqlite:" + (folder_ / "sync.sqlite").string() : FreshPostgresDatabase();
    service_ = std::make_unique<Service>(db_, folder_);
  }
  void TearDown() override {
    // The service goes first because the SQLite file it has open lies in the folder removed next.
    service_.reset();
    // folder_ is empty after a skipped SetUp, and then there is nothing to remove.
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  unsigned short port() const { return service_->port(); }

  // Creates a new account with this device as its first. It uses EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value; a refused request is recorded as a
  // failure before its body is parsed.
  Account Create(const std::string& device) {
    const Reply r = Send(port(), "POST", "/v1/accounts", NewAccount{device}.ToJson());
    EXPECT_EQ(r.status, 201) << r.body;
    const AccountGranted granted = AccountGranted::Parse(r.body);
    return {granted.account, granted.token};
  }
  // Sends a save built on revision base, where 0 means that the account has none yet. The reply
  // comes back unchecked, since many callers want a 409 or 400. It may be called from several
  // threads, as it only reads the fixture.
  Reply Put(const Account& a, std::int64_t base, const std::string& text, const std::string& device = "Desk") {
    return Send(port(), "PUT", "/v1/save", SavePut{base, text, device}.ToJson(), a.token);
  }

  fs::path folder_;
  std::string db_;
  std::unique_ptr<Service> service_;
};

// The lambda uses the backend's name as the test's suffix, so a failure shows which database it
// happened on.
INSTANTIATE_TEST_SUITE_P(Backends, SyncService, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Walks one account through its whole life in a single test. The steps depend on each other:
// revisions, metrics counts and log lines further down add up what was sent above, so a put
// inserted here shifts the numbers below.
TEST_P(SyncService, EveryRouteAnswersAsTheProtocolSays) {
  const Account desk = Create("Desk");
  EXPECT_GT(desk.id, 0);
  EXPECT_EQ(desk.token.size(), 64u);
  EXPECT_EQ(Send(port(), "GET", "/v1/save", "", desk.token).status, 404) << "no save yet";

  // Pairing: a code, claimed once by another device, which then shares the account.
  const Reply pairing = Send(port(), "POST", "/v1/pairing", "", desk.token);
  ASSERT_EQ(pairing.status, 201) << pairing.body;
  const PairingCode code = PairingCode::Parse(pairing.body);
  EXPECT_EQ(code.expiresIn, 600);
  EXPECT_EQ(code.code.size(), 9u);
  std::string typed = code.code;
  // The code is claimed in lower case to show that a player need not type capitals. Digits and the
  // dash pass through tolower unchanged.
  for (char& c : typed) c = static_cast<char>(std::tolower(c));
  const Reply claimed = Send(port(), "POST", "/v1/pairing/claim", PairingClaim{typed, "Phone"}.ToJson());
  ASSERT_EQ(claimed.status, 201) << claimed.body;
  const Account phone{AccountGranted::Parse(claimed.body).account, AccountGranted::Parse(claimed.body).token};
  EXPECT_EQ(phone.id, desk.id);
  EXPECT_NE(phone.token, desk.token);
  // The code is sent as it was issued this time, so the refusal comes from its having been used
  // and not from its spelling. A code that was never issued gets the same 404.
  EXPECT_EQ(Send(port(), "POST", "/v1/pairing/claim", PairingClaim{code.code, "Tab"}.ToJson()).status, 404) << "single use";
  EXPECT_EQ(Send(port(), "POST", "/v1/pairing/claim", PairingClaim{"ABCD-2345", "Tab"}.ToJson()).status, 404);

  // The first save has base 0; a second on the same base meets the head.
  const std::string first = SaveTextWith(1500, 12345, 4560, 2);
  const Reply put = Put(desk, 0, first);
  ASSERT_EQ(put.status, 200) << put.body;
  EXPECT_EQ(SaveAccepted::Parse(put.body).revision, 1);
  const Reply stale = Put(phone, 0, SaveTextWith(7), "Phone");
  ASSERT_EQ(stale.status, 409);
  const SaveBody conflictHead = SaveBody::Parse(stale.body);
  // A refused put carries the current head, revision and text included, so the device learns what
  // it collided with without a second request.
  EXPECT_EQ(conflictHead.revision, 1);
  EXPECT_EQ(conflictHead.text, first);
  EXPECT_EQ(Put(phone, 5, SaveTextWith(7), "Phone").status, 409) << "a base ahead of the head";

  const Reply got = Send(port(), "GET", "/v1/save", "", phone.token);
  ASSERT_EQ(got.status, 200);
  const SaveBody head = SaveBody::Parse(got.body);
  EXPECT_EQ(head.revision, 1);
  EXPECT_EQ(head.text, first);
  EXPECT_EQ(head.device, "Desk");
  EXPECT_EQ(head.savedAt.size(), 20u) << head.savedAt;
  // The summary is read out of the save text itself. SaveTextWith took 1500, 12345, 4560 and 2;
  // the first two come back in the other order, and the 2 comes back as 3.
  EXPECT_EQ(head.summary, (SaveSummary{12345, 1500, 4560, 3}));

  // What the game refuses, and what is too big to read.
  std::string damaged = first;
  // Changes one character to a different one whatever it was, so the length and the prefix stay
  // right and the refusal has to come from the checksum.
  damaged[40] = damaged[40] == 'A' ? 'B' : 'A';
  const Reply refused = Put(desk, 1, damaged);
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("checksum"), std::string::npos) << refused.body;
  ExpectNothingInternal(refused, {desk.token, phone.token});
  ExpectNothingInternal(stale, {desk.token, phone.token});
  // Base 1 is the head at this point, so the 400s here are about the content of the request and
  // cannot be mistaken for a conflict.
  EXPECT_EQ(Put(desk, 1, "{not a save}").status, 400);
  EXPECT_EQ(Put(desk, 1, first, "").status, 400) << "a device needs a name";
  // This text is no valid save either, so a 413 instead of a 400 shows that size is judged before
  // content.
  const Reply tooBig = Put(desk, 1, std::string(70000, 'A'));
  EXPECT_EQ(tooBig.status, 413);
  ExpectNothingInternal(tooBig);
  EXPECT_EQ(Send(port(), "PUT", "/v1/save", "{\"base\":", desk.token).status, 400);
  // The base is a number in quotes, which must be refused and not converted.
  EXPECT_EQ(Send(port(), "PUT", "/v1/save", R"({"base":"1","text":"LH1:","device":"D"})", desk.token).status, 400);

  // Eleven more saves: the history keeps the last ten, newest first, without their texts.
  for (std::int64_t base = 1; base <= 11; ++base) ASSERT_EQ(Put(base % 2 ? phone : desk, base, SaveTextWith(double(base))).status, 200);
  // Bases 1 to 11 produced revisions 2 to 12. With ten kept, the history runs from 12 down to 3.
  const Reply history = Send(port(), "GET", "/v1/history", "", desk.token);
  ASSERT_EQ(history.status, 200);
  const History kept = History::Parse(history.body);
  ASSERT_EQ(kept.revisions.size(), static_cast<std::size_t>(kKeptRevisions));
  for (std::size_t i = 0; i < kept.revisions.size(); ++i) EXPECT_EQ(kept.revisions[i].revision, 12 - static_cast<std::int64_t>(i));
  // The newest save was put on base 11 with SaveTextWith(11), whose first argument is the money.
  EXPECT_EQ(kept.revisions[0].summary.money, 11);
  EXPECT_EQ(history.body.find("LH1:"), std::string::npos);
  const Reply old = Send(port(), "GET", "/v1/save/3", "", desk.token);
  ASSERT_EQ(old.status, 200);
  // Revision 3 is the oldest one kept. It was put on base 2, and so holds SaveTextWith(2).
  EXPECT_EQ(SaveBody::Parse(old.body).text, SaveTextWith(2));
  EXPECT_EQ(Send(port(), "GET", "/v1/save/2", "", desk.token).status, 404) << "no longer kept";
  // A revision that is not a number is answered like one that does not exist, with 404 and not
  // 400.
  EXPECT_EQ(Send(port(), "GET", "/v1/save/x", "", desk.token).status, 404);

  // Another account sees none of it.
  const Account other = Create("Other");
  EXPECT_EQ(Send(port(), "GET", "/v1/save", "", other.token).status, 404);
  // Revision 12 does exist, but under the first account. The answer is the same 404 as for a
  // missing one, so it does not reveal that.
  EXPECT_EQ(Send(port(), "GET", "/v1/save/12", "", other.token).status, 404);

  // Tokens, routes, bodies that are wrong.
  for (const std::string& token : {std::string(), std::string(64, '0'), desk.token.substr(1) + "0"}) {
    const Reply refusedToken = Send(port(), "GET", "/v1/save", "", token);
    EXPECT_EQ(refusedToken.status, 401);
    ExpectNothingInternal(refusedToken, {desk.token});
  }
  EXPECT_EQ(Send(port(), "GET", "/v1/nothing").status, 404);
  EXPECT_EQ(Send(port(), "GET", "/nothing").status, 404);
  EXPECT_EQ(Send(port(), "POST", "/v1/accounts", "{]").status, 400);
  EXPECT_EQ(Send(port(), "POST", "/v1/accounts", R"({"device":5})").status, 400);
  EXPECT_EQ(Send(port(), "GET", "/healthz").status, 200);
  const Reply metrics = Send(port(), "GET", "/metrics");
  ASSERT_EQ(metrics.status, 200);
  // Twelve puts succeeded, the first save and the eleven after it; refused puts are counted under
  // their own status. Ten saves are stored because older revisions were dropped and the second
  // account has none.
  for (const char* series : {"longhaul_sync_requests_total{route=\"PUT /v1/save\",status=\"200\"} 12",
                             "longhaul_sync_request_duration_seconds_bucket{le=\"+Inf\"}", "longhaul_sync_saves_stored 10"})
    EXPECT_NE(metrics.body.find(series), std::string::npos) << series << "\n" << metrics.body;

  // Deleting the account refuses every one of its tokens and drops its saves.
  EXPECT_EQ(Send(port(), "DELETE", "/v1/account", "", phone.token).status, 204);
  for (const Account& a : {desk, phone}) {
    EXPECT_EQ(Send(port(), "GET", "/v1/save", "", a.token).status, 401);
    EXPECT_EQ(Send(port(), "GET", "/v1/history", "", a.token).status, 401);
  }
  EXPECT_NE(Send(port(), "GET", "/metrics").body.find("longhaul_sync_saves_stored 0"), std::string::npos);

  // The log has a line for each request, and never a token or a save text.
  const std::string log = service_->Log();
  EXPECT_NE(log.find("PUT /v1/save 409 "), std::string::npos);
  EXPECT_NE(log.find("GET /v1/save/3 200 "), std::string::npos);
  // "LH1:" stands for all save texts, since they begin with it.
  for (const std::string& secret : {desk.token, phone.token, std::string("LH1:")}) EXPECT_EQ(log.find(secret), std::string::npos);
  // Signal gives the exit code of the process. A handled SIGTERM ends in 0, unlike the SIGKILL
  // further down.
  EXPECT_EQ(service_->Signal(SIGTERM), 0) << "a clean stop";
  EXPECT_NE(service_->Log().find("longhaul-sync: stopped"), std::string::npos);
}

// Fifty clients put on the same base at the same moment. Checking the head and storing the new
// save must be one atomic step, or two clients could both see revision 1 and both be told they
// won.
TEST_P(SyncService, OfFiftyPutsOnOneBaseExactlyOneWins) {
  const Account a = Create("Desk");
  ASSERT_EQ(Put(a, 0, SaveTextWith(1)).status, 200);
  std::vector<std::string> texts;
  // The texts all differ, so the stored head shows which client's save it is.
  for (int i = 0; i < 50; ++i) texts.push_back(SaveTextWith(100 + i));
  // Each thread writes only its own element, and the vector is read after the joins, so no lock is
  // needed.
  std::vector<int> statuses(50);
  // Holds the threads until the fiftieth arrives, so that the puts overlap and do not trickle in
  // as threads start.
  std::barrier start(50);
  std::vector<std::thread> clients;
  for (int i = 0; i < 50; ++i)
    clients.emplace_back([&, i] {
      start.arrive_and_wait();
      statuses[static_cast<std::size_t>(i)] = Put(a, 1, texts[static_cast<std::size_t>(i)]).status;
    });
  for (auto& c : clients) c.join();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), 49);
  const SaveBody head = SaveBody::Parse(Send(port(), "GET", "/v1/save", "", a.token).body);
  EXPECT_EQ(head.revision, 2);
  const auto winner = std::find(statuses.begin(), statuses.end(), 200) - statuses.begin();
  // The client that was told 200 must be the one whose text is stored, not merely one of the
  // fifty.
  EXPECT_EQ(head.text, texts[static_cast<std::size_t>(winner)]);
}

// Many devices asking at once, which a store over the network answers in batches: each gets
// its own account's head, a device without a save its 404 and a token of no one its 401.
TEST_P(SyncService, DevicesAskingAtOnceEachGetTheirOwnHead) {
  constexpr int kAccounts = 8, kClients = 32, kEach = 30;
  std::vector<Account> accounts;
  std::vector<std::string> heads;
  for (int i = 0; i < kAccounts; ++i) {
    accounts.push_back(Create("Device" + std::to_string(i)));
    heads.push_back(SaveTextWith(1000 + i));
    // Heads at revisions 1 to 3; the last account has no save.
    if (i + 1 == kAccounts) continue;
    // Account i gets i % 3 + 1 saves, and the last of them is its head text. For i = 5 the bases
    // are 0, 1 and 2, so the head is revision 3 and the two before it are fillers.
    for (int base = 0; base <= i % 3; ++base)
      ASSERT_EQ(Put(accounts.back(), base, base == i % 3 ? heads.back() : SaveTextWith(base)).status, 200);
  }
  // It has the length of a real token, so it has to be looked up to be refused.
  const std::string nobody(64, 'a');
  std::atomic<int> answered{0};
  std::mutex wrongMutex;
  std::vector<std::string> wrong;
  std::barrier start(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      start.arrive_and_wait();
      for (int k = 0; k < kEach; ++k) {
        // The remainder of nine picks accounts 0 to 6 with a save, 7 without one, and 8 for the
        // unknown token. Adding c makes neighbouring clients ask for different accounts at the
        // same time: client 3 in round 5 gets 8, the stranger.
        const int i = (c + k) % (kAccounts + 1);
        const bool stranger = i == kAccounts, saveless = i + 1 == kAccounts;
        const Reply r = Send(port(), "GET", "/v1/save", "", stranger ? nobody : accounts[static_cast<std::size_t>(i)].token);
        bool right = r.status == (stranger ? 401 : saveless ? 404 : 200);
        if (right && r.status == 200) {
          const SaveBody body = SaveBody::Parse(r.body);
          // Revision and text are checked together, since a mixed-up answer could match one by
          // chance: accounts 0 and 3 both have their head at revision 1.
          right = body.revision == i % 3 + 1 && body.text == heads[static_cast<std::size_t>(i)];
        }
        if (right) {
          ++answered;
        } else {
          std::lock_guard lock(wrongMutex);
          wrong.push_back("account " + std::to_string(i) + ": " + std::to_string(r.status) + " " + r.body.substr(0, 80));
        }
      }
    });
  for (auto& c : clients) c.join();
  // 32 clients with 30 requests each make 960 right answers.
  EXPECT_EQ(answered.load(), kClients * kEach);
  // Shows five wrong answers at most, so that a broken run stays readable.
  for (std::size_t i = 0; i < std::min<std::size_t>(wrong.size(), 5); ++i) ADD_FAILURE() << wrong[i];
}

// Five devices each saving a hundred times in a row; the service killed half-way. What it
// acknowledged is there after a restart, and each head is a whole save.
TEST_P(SyncService, AKilledServiceKeepsEveryAcknowledgedSave) {
  constexpr int kDevices = 5, kPuts = 100;
  std::vector<Account> accounts;
  for (int i = 0; i < kDevices; ++i) accounts.push_back(Create("Device" + std::to_string(i)));
  std::vector<std::string> texts;
  // texts[r] is the text that revision r must hold, because a put on base b sends texts[b + 1].
  // texts[0] stays unused until the end, where it serves as the save after the restart.
  for (int i = 0; i <= kPuts; ++i) texts.push_back(SaveTextWith(i));
  std::vector<std::int64_t> acknowledged(kDevices, 0);
  std::atomic<int> total{0};
  std::vector<std::thread> devices;
  for (int d = 0; d < kDevices; ++d)
    devices.emplace_back([&, d] {
      for (std::int64_t base = 0; base < kPuts; ++base) {
        const Reply r = Put(accounts[static_cast<std::size_t>(d)], base, texts[static_cast<std::size_t>(base + 1)]);
        // A device stops at its first answer other than 200, so its acknowledged saves are the
        // unbroken run from 1 to acknowledged[d].
        if (r.status != 200) return;
        acknowledged[static_cast<std::size_t>(d)] = SaveAccepted::Parse(r.body).revision;
        ++total;
      }
    });
  // The kill comes once 250 of the 500 puts are acknowledged. The deadline keeps a stuck service
  // from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (total < kDevices * kPuts / 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(service_->Signal(SIGKILL), 128 + SIGKILL);
  for (auto& d : devices) d.join();
  // Without one acknowledged save, the checks below would prove nothing.
  ASSERT_GT(total.load(), 0);

  // Starts again on the same database and folder. The devices had to be joined first, since they
  // read service_ through port() while it is being replaced here.
  service_ = std::make_unique<Service>(db_, folder_);
  for (int d = 0; d < kDevices; ++d) {
    const Account& a = accounts[static_cast<std::size_t>(d)];
    const Reply got = Send(port(), "GET", "/v1/save", "", a.token);
    const std::int64_t acked = acknowledged[static_cast<std::size_t>(d)];
    // Nothing was acknowledged and nothing stored: the kill came before this device's first save
    // landed.
    if (acked == 0 && got.status == 404) continue;
    ASSERT_EQ(got.status, 200) << d;
    const SaveBody head = SaveBody::Parse(got.body);
    // The save in flight at the kill may have landed without its answer reaching the device.
    EXPECT_TRUE(head.revision == acked || head.revision == acked + 1) << head.revision << " after " << acked;
    // The text is looked up by the revision found, so it holds whether or not the unanswered save
    // landed.
    EXPECT_EQ(head.text, texts[static_cast<std::size_t>(head.revision)]);
    EXPECT_NO_THROW(SaveSummary::Of(head.text));
    const History kept = History::Parse(Send(port(), "GET", "/v1/history", "", a.token).body);
    ASSERT_FALSE(kept.revisions.empty());
    for (std::size_t i = 0; i < kept.revisions.size(); ++i) EXPECT_EQ(kept.revisions[i].revision, head.revision - std::int64_t(i));
    // Goes through the acknowledged revisions still within the ten kept. With the head at 57 and
    // 56 acknowledged, that is 48 to 56; with a head below ten it starts at 1.
    for (std::int64_t rev = std::max<std::int64_t>(1, head.revision - kKeptRevisions + 1); rev <= acked; ++rev) {
      const Reply kept1 = Send(port(), "GET", "/v1/save/" + std::to_string(rev), "", a.token);
      ASSERT_EQ(kept1.status, 200) << rev;
      EXPECT_EQ(SaveBody::Parse(kept1.body).text, texts[static_cast<std::size_t>(rev)]);
    }
    EXPECT_EQ(Put(a, head.revision, texts[0]).status, 200) << "the account carries on";
  }
}

TEST_P(SyncService, AClientThatDropsItsConnectionLeavesTheHeadWhole) {
  const Account a = Create("Desk");
  ASSERT_EQ(Put(a, 0, SaveTextWith(1)).status, 200);
  // The request is written out by hand so that it can be cut off part-way. Content-Length gives
  // the full size, which lets the service tell a half body from a whole one.
  const std::string body = SavePut{1, SaveTextWith(2), "Desk"}.ToJson();
  const std::string head = "PUT /v1/save HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + a.token +
                           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  // Half a body, then gone: nothing is written.
  SendRaw(port(), head + body.substr(0, body.size() / 2), std::chrono::milliseconds(200));
  // The put was on base 1, so a fragment taken for a save would have shown up as revision 2.
  EXPECT_EQ(SaveBody::Parse(Send(port(), "GET", "/v1/save", "", a.token).body).revision, 1);
  // The whole request, then gone before the answer: it lands whole, once.
  {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port()});
    boost::asio::write(socket, boost::asio::buffer(head + body));
    // Lingering for zero seconds makes close reset the connection at once instead of ending it in
    // order, so the answer finds no one there.
    socket.set_option(boost::asio::socket_base::linger(true, 0));
    socket.close();
  }
  // No answer says when the save has landed, so the head is polled for up to 100 rounds of 20 ms,
  // about two seconds.
  std::int64_t revision = 0;
  for (int i = 0; i < 100 && revision != 2; ++i) {
    revision = SaveBody::Parse(Send(port(), "GET", "/v1/save", "", a.token).body).revision;
    if (revision != 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(revision, 2);
  EXPECT_EQ(SaveBody::Parse(Send(port(), "GET", "/v1/save", "", a.token).body).text, SaveTextWith(2));
  EXPECT_TRUE(service_->Running());
}

// 10,000 requests that are not what they should be, from eight clients at once, while a
// well-behaved client keeps being answered. None crashes the service or says anything inside.
TEST_P(SyncService, TenThousandMalformedRequestsAreRefusedAndSayNothingInside) {
  const Account a = Create("Desk");
  ASSERT_EQ(Put(a, 0, SaveTextWith(1)).status, 200);
  // A valid save, so that the bodies built on it are refused for their one fault: a null character
  // as device name, or a text missing its last eight characters.
  const std::string good = SaveTextWith(2);
  // These break HTTP itself and are sent as raw bytes. The binary one gives its length, 5, because
  // it starts with a null byte that would otherwise end the string at once.
  const std::vector<std::string> raw = {
      "GARBAGE\r\n\r\n",
      "GET / HTTP/9.9\r\n\r\n",
      "GET /v1/save HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n",
      "PUT /v1/save HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n",
      "PUT /v1/save HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n",
      "PUT /v1/save HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
      std::string("\x00\x01\x02\xff\xfe", 5) + "\r\n\r\n",
      "GET /%00%2e%2e/../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n",
  };
  // These are sound HTTP requests with a body that the service must refuse. The method also
  // selects the route: PUT goes to the save, POST to the accounts.
  const std::vector<std::pair<std::string, std::string>> bodies = {
      {"PUT", "{"},
      {"PUT", "[]"},
      {"PUT", R"({"base":1})"},
      {"PUT", R"({"base":1,"text":5,"device":"D"})"},
      {"PUT", R"({"base":{},"text":"LH1:","device":"D"})"},
      {"PUT", R"({"base":1,"text":"LH1:AAAA","device":"D"})"},
      {"PUT", "{\"base\":1,\"text\":\"" + good + "\",\"device\":\"\\u0000\"}"},
      {"PUT", "{\"base\":1,\"text\":\"" + good.substr(0, good.size() - 8) + "\",\"device\":\"D\"}"},
      {"POST", R"({"device":[1,2]})"},
      {"POST", "\xff\xfe"},
  };
  std::atomic<int> sent{0}, crashedAnswers{0};
  std::mutex failuresMutex;
  std::vector<std::string> leaks;
  std::vector<std::thread> attackers;
  for (int t = 0; t < 8; ++t)
    attackers.emplace_back([&, t] {
      // Thread t takes t, t + 8, t + 16 and so on, so the eight threads cover 0 to 9999 with no
      // number sent twice.
      for (int i = t; i < 10000; i += 8) {
        Reply r;
        // Every third request is a raw one, and i / 3 steps through the list: i = 9 gives entry 3,
        // the huge Content-Length.
        if (i % 3 == 0) {
          r.body = SendRaw(port(), raw[static_cast<std::size_t>(i / 3) % raw.size()], std::chrono::seconds(5));
          // In "HTTP/1.1 400 Bad Request" the status is the three characters from position 9. A
          // connection closed without a status line counts as 0, which is accepted here.
          r.status = r.body.starts_with("HTTP/1.1 ") ? std::stoi(r.body.substr(9, 3)) : 0;
        } else {
          const auto& [method, body] = bodies[static_cast<std::size_t>(i) % bodies.size()];
          r = Send(port(), method, method == "PUT" ? "/v1/save" : "/v1/accounts", body, a.token);
          // The token is valid, so the refusal must be a 400 for the body. Any other status counts
          // as a failure.
          if (r.status != 400) ++crashedAnswers;
        }
        if (r.status >= 500) ++crashedAnswers;
        for (const char* word : {"SELECT", "sqlite", "postgres", "/tmp", "std::", "exception", a.token.c_str()})
          if (r.body.find(word) != std::string::npos) {
            std::lock_guard lock(failuresMutex);
            leaks.push_back(r.body.substr(0, 200));
          }
        // Counted whatever the outcome, because the loop below waits for all 10,000.
        ++sent;
      }
    });
  // The well-behaved client, meanwhile.
  int answered = 0;
  auto slowest = std::chrono::steady_clock::duration::zero();
  while (sent < 10000) {
    const auto t0 = std::chrono::steady_clock::now();
    if (Send(port(), "GET", "/v1/save", "", a.token).status == 200) ++answered;
    // Keeps the longest wait, so one stalled answer fails the test even if the rest were quick.
    slowest = std::max(slowest, std::chrono::steady_clock::now() - t0);
  }
  for (auto& t : attackers) t.join();
  EXPECT_EQ(crashedAnswers.load(), 0);
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(leaks.empty()) << leaks.front();
  EXPECT_GT(answered, 0);
  EXPECT_LT(slowest, std::chrono::seconds(2));
  EXPECT_TRUE(service_->Running());
  EXPECT_EQ(SaveBody::Parse(Send(port(), "GET", "/v1/save", "", a.token).body).revision, 1) << "nothing was written";
}


}  // namespace
}  // namespace longhaul::sync::testing
