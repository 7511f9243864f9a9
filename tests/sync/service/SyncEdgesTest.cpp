/*
 * Runs the real service as a child process and tests it at its edges: slow clients, guessed codes,
 * paths leading out of the site, schema versions, and a PostgreSQL database that is shared or
 * restarted. Each test starts one or more Service objects on a database, registers an account for
 * a token, and then talks plain HTTP to the port each service chose. A save names the revision it
 * builds on, so the tests follow the head through the answers: 200 moves it on and 409 brings the
 * current one. The PostgreSQL tests skip themselves when the environment names no cluster, and
 * those that restart it also need its pg_ctl.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>

#include <sqlite3.h>

#include "sync/protocol/Messages.h"
#include "tests/sync/service/SyncHarness.h"

namespace longhaul::sync::testing {
namespace {

// Registers an account and returns the token that the later requests carry. A failed status is
// only recorded here; a body that is no grant makes Parse throw, which ends the test.
std::string NewToken(unsigned short port) {
  const Reply r = Send(port, "POST", "/v1/accounts", NewAccount{"Desk"}.ToJson());
  EXPECT_EQ(r.status, 201);
  return AccountGranted::Parse(r.body).token;
}

// The base is the revision the device believes to be the head, with 0 for an account that has no
// save yet.
std::string PutBody(std::int64_t base, const std::string& text) { return SavePut{base, text, "Desk"}.ToJson(); }

// Gives each test a folder of its own for the database, the site and the logs. Services are locals
// of the test body, so their processes have ended before TearDown removes the folder. Sqlite()
// names the same file on each call, which is how a second Service in a test finds the data of the
// first.
class SyncEdges : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = TempFolder("edges"); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Sqlite() const { return "sqlite:" + (folder_ / "sync.sqlite").string(); }
  fs::path folder_;
};

// Twenty clients trickling a request a byte at a time hold a socket each, never a thread: the
// others are answered as fast as ever, and the trickling ones are cut off at the timeout.
TEST_F(SyncEdges, ClientsSendingAByteASecondDoNotSlowTheOthers) {
  Service service(Sqlite(), folder_);
  const std::string token = NewToken(service.port());
  std::atomic<int> cutOff{0};
  std::vector<std::thread> slow;
  // The harness starts the service with four threads, so twenty held sockets would use them all up
  // several times over if each one needed a thread.
  for (int i = 0; i < 20; ++i)
    slow.emplace_back([&] {
      boost::asio::io_context io;
      boost::asio::ip::tcp::socket socket(io);
      socket.connect({boost::asio::ip::make_address("127.0.0.1"), service.port()});
      const std::string request = "GET /v1/save HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token + "\r\n\r\n";
      const auto started = std::chrono::steady_clock::now();
      for (char c : request) {
        boost::system::error_code ec;
        boost::asio::write(socket, boost::asio::buffer(&c, 1), ec);
        if (ec) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Six seconds is twice the service's 3 s limit, and the request is far longer than the few
        // bytes sent by then, so it can never be completed and answered.
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(6)) break;
      }
      char byte;
      boost::system::error_code ec;
      // Without blocking, a socket that the service still holds open gives would_block at once and
      // is not counted, where a blocking read could wait on it.
      socket.non_blocking(true);
      socket.read_some(boost::asio::buffer(&byte, 1), ec);
      if (ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset) ++cutOff;
    });
  auto slowest = std::chrono::steady_clock::duration::zero();
  // With the pauses this takes at least two seconds, while the trickling clients are still
  // connected. The answer is 404 because the account is valid but has saved nothing.
  for (int i = 0; i < 200; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(service.port(), "GET", "/v1/save", "", token).status, 404);
    slowest = std::max(slowest, std::chrono::steady_clock::now() - t0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (auto& t : slow) t.join();
  // The bound is half the timeout: far above an ordinary answer, yet below what a request stuck
  // behind a held thread would take.
  EXPECT_LT(slowest, std::chrono::milliseconds(1500)) << "a held thread would keep them waiting for the 3 s timeout";
  EXPECT_EQ(cutOff.load(), 20) << "the service's 3 s request timeout ends them";
}

TEST_F(SyncEdges, GuessingPairingCodesMeets429AfterTenMisses) {
  Service service(Sqlite(), folder_);
  const std::string token = NewToken(service.port());
  const PairingCode code = PairingCode::Parse(Send(service.port(), "POST", "/v1/pairing", "", token).body);
  for (int i = 0; i < 10; ++i) {
    // Odd rounds send a well-formed code and even rounds a malformed one, five of each. Both must
    // count as misses: if only the well-formed ones did, the right code sent next would still be
    // accepted.
    const Reply miss = Send(service.port(), "POST", "/v1/pairing/claim", PairingClaim{i % 2 ? "ABCD-2345" : "nonsense", "Tab"}.ToJson());
    EXPECT_EQ(miss.status, 404) << i;
  }
  // Even the right code is refused now, so guessing gains nothing.
  const Reply blocked = Send(service.port(), "POST", "/v1/pairing/claim", PairingClaim{code.code, "Tab"}.ToJson());
  EXPECT_EQ(blocked.status, 429);
  EXPECT_NE(blocked.headers.find("Retry-After"), std::string::npos);
  // A restart forgets the counts; the code still stands.
  ASSERT_EQ(service.Signal(SIGTERM), 0);
  Service again(Sqlite(), folder_);
  EXPECT_EQ(Send(again.port(), "POST", "/v1/pairing/claim", PairingClaim{code.code, "Tab"}.ToJson()).status, 201);
}

TEST_F(SyncEdges, TheSiteIsServedFromItsFolderAndNothingOutsideIt) {
  fs::create_directories(folder_ / "site" / "assets");
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // service starts.
  std::ofstream(folder_ / "site" / "index.html") << "<!doctype html>page";
  std::ofstream(folder_ / "site" / "assets" / "game.wasm") << "wasm";
  std::ofstream(folder_ / "secret.txt") << "secret";
  fs::create_symlink(folder_ / "secret.txt", folder_ / "site" / "link.txt");
  Service service(Sqlite(), folder_);
  const Reply index = Send(service.port(), "GET", "/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.body, "<!doctype html>page");
  EXPECT_NE(index.headers.find("text/html"), std::string::npos);
  // The query is not part of the file's name. Browsers compile WebAssembly while it streams in
  // only when it arrives as application/wasm.
  const Reply wasm = Send(service.port(), "GET", "/assets/game.wasm?v=3");
  EXPECT_EQ(wasm.body, "wasm");
  EXPECT_NE(wasm.headers.find("application/wasm"), std::string::npos);
  // The paths go out as raw bytes, so nothing on the client side tidies them first. They try
  // plain, percent-encoded and backslash forms of climbing out, a link, an encoded NUL, a
  // directory and a missing file.
  for (const char* path : {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt", "/assets%2f..%2f..%2fsecret.txt",
                           "/link.txt", "/index.html%00.txt", "/assets", "/..\\secret.txt", "/nothing.html"}) {
    const std::string answer = SendRaw(service.port(), std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 404") || answer.starts_with("HTTP/1.1 400")) << path << ": " << answer.substr(0, 40);
    // This searches the whole answer, so an error page that repeats the requested path fails as
    // well as one that leaks the file.
    EXPECT_EQ(answer.find("secret"), std::string::npos) << path;
  }
}

// The twins the site is built with go to a browser that takes them, whichever it prefers of
// what is there; never a twin without its plain file, nor one that a link leads out of the site.
TEST_F(SyncEdges, TheSitesPrecompressedTwinsGoToABrowserThatTakesThem) {
  fs::create_directories(folder_ / "site");
  // Each variant has a different body, so the answer itself shows which file was sent.
  std::ofstream(folder_ / "site" / "game.wasm") << "plain";
  std::ofstream(folder_ / "site" / "game.wasm.br") << "brotli";
  std::ofstream(folder_ / "site" / "game.wasm.gz") << "gzipped";
  std::ofstream(folder_ / "site" / "alone.js.gz") << "gzipped";
  std::ofstream(folder_ / "site" / "page.js") << "plain";
  std::ofstream(folder_ / "secret.txt") << "secret";
  fs::create_symlink(folder_ / "secret.txt", folder_ / "site" / "page.js.gz");
  Service service(Sqlite(), folder_);
  auto get = [&](const std::string& path, const std::string& accept) {
    return SendRaw(service.port(), "GET " + path + " HTTP/1.1\r\nHost: x\r\n" +
                                       (accept.empty() ? "" : "Accept-Encoding: " + accept + "\r\n") + "\r\n");
  };
  struct Case {
    const char* path;
    const char* accept;
    const char* body;
    const char* encoding;  // "" for none
  };
  // In the first case br wins although the browser lists gzip before it. In the third, q=0 means
  // that br is refused, so looking for the name alone would choose wrongly.
  for (const Case& c : {Case{"/game.wasm", "gzip, deflate, br", "brotli", "br"}, Case{"/game.wasm", "gzip", "gzipped", "gzip"},
                        Case{"/game.wasm", "br;q=0, gzip", "gzipped", "gzip"}, Case{"/game.wasm", "", "plain", ""},
                        Case{"/game.wasm", "identity", "plain", ""}, Case{"/page.js", "gzip", "plain", ""}}) {
    const std::string answer = get(c.path, c.accept);
    SCOPED_TRACE(std::string(c.path) + " with " + c.accept);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(answer.ends_with(std::string("\r\n\r\n") + c.body)) << answer;
    // Where no encoding is expected the search is for the bare header name, which must then be
    // absent; otherwise the header must carry exactly the twin's encoding.
    EXPECT_EQ(answer.find(std::string("Content-Encoding: ") + c.encoding) != std::string::npos, *c.encoding != 0);
    // The plain answers need Vary too, or a cache could hand one browser's variant to another that
    // cannot read it.
    EXPECT_NE(answer.find("Vary: Accept-Encoding"), std::string::npos);
  }
  EXPECT_TRUE(get("/alone.js", "gzip").starts_with("HTTP/1.1 404"));
}

// The service builds its schema in a new file, keeps what an older start stored, and refuses a
// database that a newer service has migrated past what it knows, rather than misread it.
TEST_F(SyncEdges, TheSchemaIsBuiltOnceAndANewerOneIsRefused) {
  std::string token;
  {
    // The destructor kills the process with SIGKILL at the end of the block, so the save must
    // already be on disk without an orderly shutdown.
    Service service(Sqlite(), folder_);
    token = NewToken(service.port());
    ASSERT_EQ(Send(service.port(), "PUT", "/v1/save", PutBody(0, SaveTextWith(1)), token).status, 200);
  }
  {
    Service again(Sqlite(), folder_);
    // A 200 needs both the token and the save to have survived; an account without its save would
    // give 404.
    EXPECT_EQ(Send(again.port(), "GET", "/v1/save", "", token).status, 200);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / "sync.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "SELECT version FROM schema_version", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  try {
    // The harness throws with the child's error output when the process ends at start, so the text
    // searched below is the service's own message.
    Service newer(Sqlite(), folder_);
    ADD_FAILURE() << "a database of a newer schema was opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("schema version 99"), std::string::npos) << e.what();
  }
}

// Two processes on one PostgreSQL database: the compare-and-set holds across them.
TEST_F(SyncEdges, PostgresTwoProcessesOnOneDatabaseLetExactlyOnePutWin) {
  if (!PostgresUrl()) GTEST_SKIP() << "no PostgreSQL cluster here (tests/sync/with-postgres makes one)";
  const std::string db = FreshPostgresDatabase();
  Service first(db, folder_ / "first"), second(db, folder_ / "second");
  const std::string token = NewToken(first.port());
  // The token was granted by the first process and is used on the second, which shows that
  // accounts live in the database and not in one process.
  ASSERT_EQ(Send(second.port(), "PUT", "/v1/save", PutBody(0, SaveTextWith(1)), token).status, 200) << "one account, both processes";
  ASSERT_EQ(SaveBody::Parse(Send(first.port(), "GET", "/v1/save", "", token).body).revision, 1);
  std::vector<int> statuses(50);
  // The count must match the number of threads, or they would wait here for ever. The body is
  // built before the wait because SaveTextWith lets one thread in at a time, which would otherwise
  // spread the requests out.
  std::barrier start(50);
  std::vector<std::thread> clients;
  for (int i = 0; i < 50; ++i)
    clients.emplace_back([&, i] {
      const std::string body = PutBody(1, SaveTextWith(100 + i));
      start.arrive_and_wait();
      // Each thread writes its own element and the vector is read only after the joins, so it
      // needs no lock. Odd clients use the first process and even ones the second.
      statuses[static_cast<std::size_t>(i)] = Send(i % 2 ? first.port() : second.port(), "PUT", "/v1/save", body, token).status;
    });
  for (auto& c : clients) c.join();
  // All fifty build on revision 1. If comparing the head and replacing it were separate steps, two
  // could both find 1 and both win; one 200 and 49 409s also leave no room for a lost answer.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), 49);
  // Whichever process took the winning save, both answer with it.
  const Reply fromFirst = Send(first.port(), "GET", "/v1/save", "", token), fromSecond = Send(second.port(), "GET", "/v1/save", "", token);
  EXPECT_EQ(SaveBody::Parse(fromFirst.body).revision, 2);
  EXPECT_EQ(fromFirst.body, fromSecond.body);
}

// A GET answers the head as committed when it was asked, whichever process answers it: a
// device that saved through one process and asks another at once gets its save, while that
// other process is answering a crowd of devices together.
TEST_F(SyncEdges, PostgresAGetAfterAnAcknowledgedPutSeesItThroughAnotherProcess) {
  if (!PostgresUrl()) GTEST_SKIP() << "no PostgreSQL cluster here (tests/sync/with-postgres makes one)";
  const std::string db = FreshPostgresDatabase();
  Service writer(db, folder_ / "writer"), reader(db, folder_ / "reader");
  const std::string token = NewToken(writer.port());
  // Revision 1 is stored before the pollers start, so none of them can meet the 404 of an empty
  // account.
  ASSERT_EQ(Send(writer.port(), "PUT", "/v1/save", PutBody(0, SaveTextWith(0)), token).status, 200);
  std::atomic<bool> stop{false};
  std::atomic<int> polled{0}, backwards{0}, failed{0};
  std::vector<std::thread> pollers;
  for (int p = 0; p < 12; ++p)
    pollers.emplace_back([&] {
      std::int64_t last = 0;
      while (!stop) {
        const Reply r = Send(reader.port(), "GET", "/v1/save", "", token);
        if (r.status != 200) {
          ++failed;
          continue;
        }
        const std::int64_t revision = SaveBody::Parse(r.body).revision;
        // Each poller remembers what it last saw, so an answer from an older snapshot counts even
        // when the writing loop never meets it.
        if (revision < last) ++backwards;
        last = revision;
        ++polled;
      }
    });
  int stale = 0, refused = 0;
  for (std::int64_t base = 1; base <= 100; ++base) {
    if (Send(writer.port(), "PUT", "/v1/save", PutBody(base, SaveTextWith(double(base))), token).status != 200) {
      ++refused;
      // Once a save is refused the head no longer matches the loop's base, and the rounds after it
      // would fail for that reason alone.
      break;
    }
    const Reply got = Send(reader.port(), "GET", "/v1/save", "", token);
    // A put on base 1 makes revision 2, which must be read back at once with that round's text. A
    // failed read leaves an empty body, which counts as stale.
    const SaveBody head = got.status == 200 ? SaveBody::Parse(got.body) : SaveBody{};
    if (head.revision != base + 1 || head.text != SaveTextWith(double(base))) ++stale;
  }
  stop = true;
  for (auto& p : pollers) p.join();
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(stale, 0) << "a GET missed a save acknowledged before it was asked";
  EXPECT_EQ(backwards.load(), 0) << "a device saw its head go back";
  EXPECT_EQ(failed.load(), 0);
  // Without this, zero backward steps could simply mean that the pollers hardly ran.
  EXPECT_GT(polled.load(), 100);
}

// Connections the server closed while idle (here by a restart) are let go as it closes them: the
// first reads once it is back are answered, not refused for a connection found dead.
TEST_F(SyncEdges, PostgresTheFirstReadsAfterARestartAreAnswered) {
  if (!PostgresUrl() || !std::getenv("LONGHAUL_SYNC_PG_CTL")) GTEST_SKIP() << "no PostgreSQL cluster of the test's own";
  const std::string db = FreshPostgresDatabase();
  Service service(db, folder_);
  const std::string token = NewToken(service.port());
  ASSERT_EQ(Send(service.port(), "PUT", "/v1/save", PutBody(0, SaveTextWith(1)), token).status, 200);
  // Enough devices at once that every worker's connections are made.
  std::vector<std::thread> devices;
  // The answers do not matter here; the crowd is only there to make the service open its
  // connections.
  for (int d = 0; d < 32; ++d) devices.emplace_back([&] { Send(service.port(), "GET", "/v1/save", "", token); });
  for (auto& d : devices) d.join();
  // A fast stop disconnects the open sessions without waiting for them, and -w returns once the
  // server is up again, so the reads below do not meet a server still starting.
  ASSERT_EQ(PgCtl("restart -m fast -w"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Send(service.port(), "GET", "/v1/save", "", token).status, 200) << "read " << i;
}

// PostgreSQL restarted while devices save: they meet 503 (never a 500, never a half-written
// save), then succeed again without the service being touched.
TEST_F(SyncEdges, PostgresRestartedUnderLoadAnswers503ThenRecovers) {
  if (!PostgresUrl() || !std::getenv("LONGHAUL_SYNC_PG_CTL")) GTEST_SKIP() << "no PostgreSQL cluster of the test's own";
  const std::string db = FreshPostgresDatabase();
  Service service(db, folder_);
  const std::string token = NewToken(service.port());
  std::atomic<bool> stop{false};
  std::atomic<int> ok{0}, unavailable{0}, other{0};
  // The highest revision any device has heard of, shared as the base for the next save. It moves
  // only through max, so a late answer cannot pull it back.
  std::atomic<std::int64_t> head{0};
  std::mutex baseMutex;
  std::vector<std::thread> devices;
  // The devices stop and are joined however the test ends.
  const auto joined = [&](void*) {
    stop = true;
    for (auto& d : devices)
      if (d.joinable()) d.join();
  };
  // A failed ASSERT returns from the test at once, and destroying a thread that is still joinable
  // ends the process. The pointer is merely something non-null, so that the deleter runs.
  std::unique_ptr<void, decltype(joined)> joinAtEnd(&stop, joined);
  for (int d = 0; d < 4; ++d)
    devices.emplace_back([&] {
      for (int i = 0; i < 20000 && !stop; ++i) {
        std::int64_t base;
        {
          std::lock_guard lock(baseMutex);
          base = head;
        }
        // The text is made from base + 1, the revision it will become, so the save at revision N
        // always holds SaveTextWith(N). The readers and the final checks rely on this.
        const Reply r = Send(service.port(), "PUT", "/v1/save", PutBody(base, SaveTextWith(double(base + 1))), token,
                             std::chrono::seconds(20));
        if (r.status == 200) {
          ++ok;
          std::lock_guard lock(baseMutex);
          head = std::max<std::int64_t>(head, SaveAccepted::Parse(r.body).revision);
        } else if (r.status == 409) {
          std::lock_guard lock(baseMutex);
          head = std::max<std::int64_t>(head, SaveBody::Parse(r.body).revision);
        } else if (r.status == 503) {
          ++unavailable;
          // The error given to a device must not name the database behind the service.
          EXPECT_EQ(r.body.find("postgres"), std::string::npos) << r.body;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
          ++other;
        }
      }
    });
  const auto warmUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ok < 50 && std::chrono::steady_clock::now() < warmUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(ok.load(), 50) << "saves before the restart";
  // Devices reading the head meanwhile, which take another path to the database.
  std::atomic<int> read{0}, readUnavailable{0}, readOther{0};
  for (int d = 0; d < 4; ++d)
    devices.emplace_back([&] {
      for (int i = 0; i < 100000 && !stop; ++i) {
        const Reply r = Send(service.port(), "GET", "/v1/save", "", token, std::chrono::seconds(20));
        // A 200 whose text does not belong to its revision falls through to readOther, so a mixed
        // or half-written save fails the test.
        if (r.status == 200 && SaveBody::Parse(r.body).text == SaveTextWith(double(SaveBody::Parse(r.body).revision))) {
          ++read;
        } else if (r.status == 503) {
          ++readUnavailable;
          EXPECT_EQ(r.body.find("postgres"), std::string::npos) << r.body;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
          ++readOther;
        }
      }
    });
  while (read < 50 && std::chrono::steady_clock::now() < warmUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(PgCtl("stop -m fast -w"), 0);
  // Taken once the server is down, so the fifty further saves awaited below need the database
  // back.
  const int okBefore = ok;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The pause gives both kinds of device time to meet the outage, and the health check must report
  // the missing database while the service itself still runs.
  EXPECT_EQ(Send(service.port(), "GET", "/healthz").status, 503);
  ASSERT_EQ(PgCtl("start -w"), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const int readBefore = read;
  // Running out of time only ends the wait; the expectations below then report which side did not
  // recover.
  while ((ok < okBefore + 50 || read < readBefore + 50) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Runs the deleter now, so all devices have stopped and the counters and the head stand still
  // before they are checked.
  joinAtEnd.reset();
  // Proves that the readers really met the outage; otherwise the absence of other errors would say
  // little.
  EXPECT_GT(readUnavailable.load(), 0);
  EXPECT_GE(read.load(), readBefore + 50) << "reads succeed again after the restart";
  EXPECT_EQ(readOther.load(), 0);
  EXPECT_GT(unavailable.load(), 0);
  EXPECT_GE(ok.load(), okBefore + 50) << "saves succeed again after the restart";
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(Send(service.port(), "GET", "/healthz").status, 200);
  const SaveBody last = SaveBody::Parse(Send(service.port(), "GET", "/v1/save", "", token).body);
  EXPECT_EQ(last.text, SaveTextWith(double(last.revision)));
  const History kept = History::Parse(Send(service.port(), "GET", "/v1/history", "", token).body);
  // History runs from the newest down without gaps: with a head of 120 the entries must be 120,
  // 119, 118 and so on, so the restart neither skipped nor doubled a revision.
  for (std::size_t i = 0; i < kept.revisions.size(); ++i) EXPECT_EQ(kept.revisions[i].revision, last.revision - std::int64_t(i));
}

}  // namespace
}  // namespace longhaul::sync::testing
