#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sync/client/SyncState.h"
#include "sync/client/Transport.h"
#include "sync/protocol/SaveSummary.h"

namespace longhaul::sync {

struct AccountGranted;
struct SaveBody;

// One game on every device, decided here and nowhere else: which revision this device's game
// continues, when to push and pull, and what to do when the server holds a newer game. A save
// replaces another only when it is known to continue it: a push names its base, and a server
// that has moved on refuses it (409) with its head. If this device has not changed since its
// base, the head simply continues it (a fast-forward). If both changed, nothing is replaced
// until the player chooses, and the game not kept becomes a restore point.
//
// Runs on the game's thread, driven by the host; every answer arrives through the transport's
// Poll, so a frame never waits for the network.
class SyncClient {
 public:
  // What the client needs of the game it syncs.
  struct Game {
    std::function<std::string()> exportText;  // the live game as a save text, as it stands now
    // Replaces the live game with a save text, the live game kept as a restore point first
    // when `keepLive`.
    std::function<void(const std::string& text, bool keepLive)> adopt;
    // Keeps a save text as a restore point without playing it.
    std::function<void(const std::string& text)> keepAside;
    std::function<std::int64_t()> now;  // Unix seconds on the game's clock
    std::function<void(const std::string& line)> log;
    std::function<void(const std::string& text)> notice;  // a line for the player
  };

  enum class Phase { Unlinked, Synced, Working, Offline, Refused, Conflict };

  // Both games, held until the player chooses.
  struct Conflict {
    std::int64_t revision = 0;  // the server's head
    std::string text;           // its save text
    std::string device;         // the device that saved it
    std::string savedAt;        // as the server gives it
    SaveSummary summary;        // as the server works it out
    std::string mine;           // this device's game when the conflict came up
  };

  struct Outcome {
    bool ok = false;
    std::string error;
    std::string result;  // "uploaded", "downloaded", "up to date", "conflict"
    std::int64_t revision = 0;
    std::string code;  // a pairing code, for a link
    int expiresIn = 0;
  };
  using Done = std::function<void(const Outcome&)>;

  static constexpr double kPeriodSeconds = 300;     // of play between two syncs
  static constexpr double kFirstRetrySeconds = 5;   // offline: then 10, 20, ... up to the period
  static constexpr std::size_t kMaxTextBytes = 64 * 1024;  // the service refuses more

  // The store must outlive the client; the transport may be null (no network on this front:
  // every operation is refused).
  SyncClient(Transport* transport, SyncStateStore& store, Game game, std::string defaultDevice);

  // Operations; `done` runs when the server has answered (or not), on the game's thread. One
  // runs at a time; the others wait their turn.
  // Makes an account for this device (once), uploads its game and asks for a pairing code.
  void Link(const std::string& server, const std::string& device, Done done);
  // Claims a code another device showed; this device then continues the account's game, its
  // own kept as a restore point.
  void Join(const std::string& server, const std::string& code, const std::string& device, Done done);
  void SyncNow(Done done);
  void Resolve(bool keepThis, Done done);
  // Forgets the link on this device; the account and the other devices stay as they are.
  void Unlink();

  // The moments of syncing: the game's start, the background, the close (each best effort).
  void Start();
  void WentToBackground();
  void Closing();
  // Each frame: the answers that arrived, the period, the back-off. `dt` is the frame time.
  void Update(double dt);
  // The player changed the game (an input, a record written, the game replaced).
  void MarkChanged();
  // Frames ran. A game left running changes too, but the first seconds after a sync do not
  // count: a device that starts and finds a newer game elsewhere continues it, though its own
  // frames ran while the answer was on its way.
  void Played(double dt);
  static constexpr double kIdleGraceSeconds = 10;

  Phase phase() const { return phase_; }
  bool busy() const { return running_ || !waiting_.empty(); }
  const SyncState& state() const { return state_; }
  const std::optional<Conflict>& conflict() const { return conflict_; }
  // The pairing code shown, and the Unix second it runs out; empty when none is shown.
  const std::string& code() const { return code_; }
  std::int64_t codeExpires() const { return codeExpires_; }
  // "Synced 2 min ago", "Offline: will sync when the server answers", "Conflict: choose a game".
  std::string StatusText() const;
  // For the console: everything but the token.
  nlohmann::ordered_json StatusJson() const;
  Transport* transport() { return transport_; }
  // Unix seconds on the game's clock, as the code's time left is counted.
  std::int64_t now() const { return game_.now ? game_.now() : 0; }

  // A server address is an http(s) URL without spaces or control characters; returns it
  // without a trailing slash, or throws std::invalid_argument saying what is wrong.
  static std::string CheckedServer(const std::string& server);
  // "abcd-2345" reads as "ABCD-2345"; throws std::invalid_argument for anything else.
  static std::string CheckedCode(const std::string& code);
  static std::string CheckedDevice(const std::string& device);

 private:
  using Json = nlohmann::json;
  void Enqueue(std::function<void()> op, Done done);
  void RunNext();
  // Ends the running operation: its `done` hears the outcome, and the next one starts.
  void Finish(Outcome outcome);
  static Outcome Error(std::string why);
  void Send(const std::string& method, const std::string& route, std::string body,
            std::function<void(const HttpResponse&)> then);
  // `next` hears the outcome instead of Finish, for an upload that is one step of several.
  void Upload(std::int64_t base, std::function<void(const Outcome&)> next);
  void Pull();
  void AskForCode(std::int64_t revision);
  void TakeHead(const SaveBody& head, bool changedAtSend);
  // `fastForward`: the head continues this device's unchanged game (a notice, nothing kept);
  // otherwise it was asked for (a join, a choice) and the live game is kept aside.
  void AdoptHead(const SaveBody& head, bool fastForward);
  // A failed answer: offline, refused, or a token the server no longer knows.
  Outcome Failure(const HttpResponse& response, const std::string& what);
  // An answer of the expected status whose body does not read counts as no answer.
  Outcome Unreadable(const HttpResponse& response, int expected, const std::string& what);
  void Persist();
  // A new account's token, or a claimed one's: this device now continues nothing yet, and has changed.
  void TakeAccount(const AccountGranted& granted, const std::string& device);
  void Log(const std::string& line) const;

  Transport* transport_;
  SyncStateStore& store_;
  Game game_;
  std::string defaultDevice_;
  SyncState state_;
  Phase phase_ = Phase::Unlinked;
  std::string refusal_;
  std::optional<Conflict> conflict_;
  std::string code_;
  std::int64_t codeExpires_ = 0;
  std::uint64_t changes_ = 0;  // counts MarkChanged, to tell a change during a request
  double playedSinceBase_ = 0;
  std::uint64_t links_ = 0;  // counts Unlink, to drop the answers of a link that is gone
  bool running_ = false;
  Done current_;
  std::deque<std::pair<std::function<void()>, Done>> waiting_;
  double sinceSync_ = 0;     // play since the last sync began
  double retryIn_ = 0;       // offline: seconds to the next try
  int failures_ = 0;
};

}  // namespace longhaul::sync
