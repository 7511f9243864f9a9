/*
 * Keeps one device's game in step with a copy on a server: it makes or joins an account, uploads
 * the exported game, takes over a newer one, and holds a conflict for the player when both sides
 * moved on. Public calls become queued operations; RunNext starts one at a time, Send carries its
 * requests, and Finish ends it, calls its Done and starts the next. An operation must therefore
 * reach Finish, or the queue stands still. state_.base, the last server revision this device built
 * on, and state_.changed decide between upload, download and conflict. The owner calls Update
 * regularly, which polls the transport and starts the timed syncs.
 */
#include "sync/client/SyncClient.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/SizeOptimised.h"
#include "sync/protocol/Messages.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::sync {

namespace {

// The cast matters: where char is signed, a byte of a UTF-8 sequence is negative and would compare
// wrongly. Accepted are 0x21 to 0x7E, so spaces, control characters and non-ASCII bytes fail,
// while an empty string passes.
bool Printable(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F;
  });
}

// A body of the message it should be, or nothing: an answer that does not read is no answer.
template <class Message>
std::optional<Message> Read(const HttpResponse& r, int status) {
  // The status is compared first, so an error body is not parsed as the expected message.
  // Exceptions other than ProtocolError pass through and end the operation in Send.
  if (r.status != status) return std::nullopt;
  try {
    return Message::Parse(r.body);
  } catch (const ProtocolError&) {
    return std::nullopt;
  }
}

}  // namespace

SyncClient::SyncClient(Transport* transport, SyncStateStore& store, Game game, std::string defaultDevice)
    : transport_(transport), store_(store), game_(std::move(game)), defaultDevice_(std::move(defaultDevice)) {
  try {
    // A loaded state decides the starting phase below, but nothing is sent until Start or Update.
    // FromJson may throw halfway, hence the reset in the handler.
    if (auto text = store_.Load()) state_ = SyncState::FromJson(*text);
  } catch (const std::exception& e) {
    // A damaged state file only costs the link: the game itself is elsewhere.
    Log(std::string("The sync state could not be read, so this device starts unlinked: ") + e.what());
    state_ = {};
  }
  phase_ = state_.linked() ? Phase::Synced : Phase::Unlinked;
}

// Throws std::invalid_argument. Link and Join call it before they enqueue, so bad input reaches
// their caller as an exception and not through Done.
std::string SyncClient::CheckedServer(const std::string& server) {
  std::string s = server;
  while (!s.empty() && s.back() == '/') s.pop_back();
  const bool scheme = s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
  if (!scheme) throw std::invalid_argument("the server address must start with http:// or https://");
  if (s.size() > 200) throw std::invalid_argument("the server address is longer than 200 characters");
  if (!Printable(s)) throw std::invalid_argument("the server address holds a space or a control character");
  const auto hostStart = s.find("//") + 2;
  if (hostStart >= s.size()) throw std::invalid_argument("the server address names no host");
  // A name and password in the address would go to whatever host follows them.
  if (s.substr(hostStart, s.find('/', hostStart) - hostStart).find('@') != std::string::npos)
    throw std::invalid_argument("the server address must not hold a name or a password");
  return s;
}

// Spaces are dropped and lower case is raised, so "ab cd-2345" becomes "ABCD-2345". The length
// limit counts what is left after that; whether the code exists is for the server to say.
std::string SyncClient::CheckedCode(const std::string& code) {
  std::string out;
  for (char c : code) {
    if (c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) throw std::invalid_argument("a code holds only letters, digits and a dash");
    out.push_back(c);
  }
  if (out.empty() || out.size() > 16) throw std::invalid_argument("a code is eight letters and digits, as ABCD-2345");
  return out;
}

// Turns the protocol's own exception into std::invalid_argument, so callers of Link and Join have
// one type to catch for bad input.
std::string SyncClient::CheckedDevice(const std::string& device) {
  try {
    CheckDevice(device);
  } catch (const ProtocolError& e) {
    throw std::invalid_argument(std::string("the device's name: ") + e.what());
  }
  return device;
}

void SyncClient::Log(const std::string& line) const {
  if (game_.log) game_.log(line);
}

// Writes state_ as it stands, so change the fields first and call this afterwards. An unlinked
// state erases the stored one. A failing store is logged and the client goes on with the state in
// memory.
void SyncClient::Persist() {
  try {
    if (state_.linked()) {
      store_.Save(state_.ToJson());
    } else {
      store_.Erase();
    }
  } catch (const std::exception& e) {
    Log(std::string("Could not keep the sync state: ") + e.what());
  }
}

void SyncClient::Played(double dt) {
  // Time alone counts as a change once it reaches kIdleGraceSeconds. After that the sum stays put,
  // so MarkChanged runs once per stretch, until an upload or an adopted game sets it back to zero.
  if (playedSinceBase_ >= kIdleGraceSeconds) return;
  playedSinceBase_ += dt;
  if (playedSinceBase_ >= kIdleGraceSeconds) MarkChanged();
}

void SyncClient::MarkChanged() {
  // Counted even when state_.changed is set already or no link exists: Upload and Pull compare
  // this number before and after a request to notice play in between, which the flag alone could
  // not show.
  ++changes_;
  // The first change after a sync is written to the store; later ones return here, so frequent
  // calls cost no further writes.
  if (state_.changed || !state_.linked()) return;
  state_.changed = true;
  Persist();
}

// ---- the queue of operations ---------------------------------------------------------------

void SyncClient::Enqueue(std::function<void()> op, Done done) {
  // Without a transport Done is called at once, before the caller gets control back. With one, an
  // idle queue also starts the operation inside this call.
  if (!transport_) {
    Outcome o;
    o.error = "sync needs the network, which this front does not have";
    if (done) done(o);
    return;
  }
  waiting_.emplace_back(std::move(op), std::move(done));
  if (!running_) RunNext();
}

void SyncClient::RunNext() {
  if (running_ || waiting_.empty()) return;
  auto next = std::move(waiting_.front());
  waiting_.pop_front();
  // Both running_ and current_ are set before the operation starts, because it may call Finish
  // before it returns.
  running_ = true;
  current_ = std::move(next.second);
  // A waiting conflict keeps its phase, so the status goes on asking for a choice. A device not
  // yet linked keeps its phase too while it links or joins.
  if (phase_ != Phase::Conflict && state_.linked()) phase_ = Phase::Working;
  try {
    next.first();
  } catch (const std::exception& e) {
    // The operation may have finished before it threw; a second Finish would then end something
    // else.
    if (running_) Finish(Error(e.what()));
  }
}

SyncClient::Outcome SyncClient::Error(std::string why) {
  Outcome o;
  o.error = std::move(why);
  return o;
}

void SyncClient::Finish(Outcome outcome) {
  running_ = false;
  // Offline, Refused and Conflict were set on purpose during the operation and stay. Working and
  // Unlinked settle according to whether a link exists now, which is how a fresh link becomes
  // Synced.
  if (phase_ == Phase::Working || phase_ == Phase::Unlinked) phase_ = state_.linked() ? Phase::Synced : Phase::Unlinked;
  if (outcome.ok && phase_ != Phase::Conflict) {
    failures_ = 0;
    retryIn_ = 0;
  }
  // Taken out of current_ before the call, since Done may enqueue a new operation, which starts at
  // once and sets current_ itself. The RunNext below then finds running_ set and returns.
  Done call = std::move(current_);
  current_ = nullptr;
  if (call) call(outcome);
  RunNext();
}

void SyncClient::Send(const std::string& method, const std::string& route, std::string body,
                      std::function<void(const HttpResponse&)> then) {
  HttpRequest request;
  request.method = method;
  request.url = state_.server + route;
  request.body = std::move(body);
  // Server and token are read at the moment of sending, so a request made after TakeAccount
  // carries the new token.
  request.bearer = state_.token;
  // links_ is copied into the callback. Unlink raises it, so an answer to an older request no
  // longer matches and cannot write into a state that was cleared or linked anew.
  transport_->Send(std::move(request), [this, links = links_, then = std::move(then)](HttpResponse response) {
    // Unlinked while the request was under way: its answer belongs to a link that is gone.
    if (links != links_) {
      if (running_) Finish(Error("this device was unlinked meanwhile"));
      return;
    }
    try {
      then(response);
    } catch (const std::exception& e) {
      // A step that cannot go on (the game could not be exported) ends the operation, not the frame.
      if (running_) Finish(Error(e.what()));
    }
  });
}

// Sorts a failed answer into three kinds: worth retrying (no answer, 5xx, 429), link gone (401),
// and refused (the rest). It sets the phase and returns the Outcome, but leaves calling Finish to
// the caller.
SyncClient::Outcome SyncClient::Failure(const HttpResponse& response, const std::string& what) {
  Outcome o;
  if (response.status == 0 || response.status >= 500 || response.status == 429) {
    phase_ = Phase::Offline;
    ++failures_;
    // The wait doubles per failure in a row: kFirstRetrySeconds after the first, four times that
    // after the third, and at most kPeriodSeconds. The exponent stops at 10, a factor of 1024,
    // however long the server is away.
    retryIn_ = std::min(kPeriodSeconds, kFirstRetrySeconds * std::pow(2.0, std::min(failures_ - 1, 10)));
    o.error = "the server did not answer " + what + ": " +
              (response.status == 0 ? response.error : "status " + std::to_string(response.status));
    Log("Sync is offline (" + o.error + "); next try in " + std::to_string(static_cast<int>(retryIn_)) + " s");
  } else if (response.status == 401) {
    // The account was deleted or the token is not known: the game stays, the link goes.
    o.error = "the server no longer knows this device; link it again";
    Log("Sync: " + o.error);
    state_ = {};
    conflict_.reset();
    Persist();
    phase_ = Phase::Unlinked;
  } else {
    std::string reason;
    try {
      // The reason is optional: if the body does not parse, the message carries the status alone.
      reason = ErrorBody::Parse(response.body).error;
    } catch (const ProtocolError&) {
    }
    o.error = "the server refused " + what + " (status " + std::to_string(response.status) + ")" +
              (reason.empty() ? "" : ": " + reason);
    refusal_ = o.error;
    phase_ = Phase::Refused;
    Log("Sync: " + o.error);
  }
  return o;
}

// With the expected status the body must have been the problem, so it is treated like no answer:
// status 0 leads Failure to go offline and retry. A 200 holding some web page ends up here.
SyncClient::Outcome SyncClient::Unreadable(const HttpResponse& response, int expected, const std::string& what) {
  if (response.status != expected) return Failure(response, what);
  return Failure({0, {}, "its answer could not be read"}, what);
}

// ---- operations ----------------------------------------------------------------------------

void SyncClient::AskForCode(std::int64_t revision) {
  Send("POST", "/v1/pairing", "", [this, revision](const HttpResponse& r) {
    const auto body = Read<PairingCode>(r, 201);
    if (!body || body->code.empty()) {
      Finish(Unreadable(r, 201, "the pairing"));
      return;
    }
    code_ = body->code;
    const int expires = body->expiresIn;
    // Stored as a point in time so that StatusJson can count down. The clock callback may be unset
    // and then counts as 0.
    codeExpires_ = (game_.now ? game_.now() : 0) + expires;
    Log("Sync: a pairing code was made; it runs out in " + std::to_string(expires / 60) + " minutes");
    Outcome o;
    o.ok = true;
    o.result = "linked";
    o.code = code_;
    o.expiresIn = expires;
    o.revision = revision;
    Finish(o);
  });
}

void SyncClient::Link(const std::string& server, const std::string& device, Done done) {
  const std::string checked = CheckedServer(server);
  // The name given wins, then the one stored in the state, then the default.
  const std::string name = CheckedDevice(device.empty() ? (state_.device.empty() ? defaultDevice_ : state_.device) : device);
  Enqueue(
      [this, checked, name] {
        // Linking again to the same server makes no second account; it just asks for a new pairing
        // code. Another server is refused until the device is unlinked.
        if (state_.linked()) {
          if (state_.server != checked) throw std::runtime_error("this device is linked to " + state_.server + "; unlink it first");
          AskForCode(state_.base);
          return;
        }
        // Send builds its address from state_.server, so it is set before the link exists, and
        // cleared again when no account comes back.
        state_.server = checked;
        Send("POST", "/v1/accounts", NewAccount{name}.ToJson(), [this, name](const HttpResponse& r) {
          const auto answer = Read<AccountGranted>(r, 201);
          if (!answer || answer->token.empty()) {
            state_.server.clear();
            Finish(Unreadable(r, 201, "the new account"));
            return;
          }
          TakeAccount(*answer, name);
          Log("Sync: this device (" + name + ") is linked to a new account");
          // The first push: the account's game is this device's.
          Upload(0, [this](const Outcome& up) {
            // The account was already persisted with base 0 and changed set, so unless a 401
            // dropped the link, a later sync tries this upload again.
            if (!up.ok) {
              Finish(up);
              return;
            }
            AskForCode(up.revision);
          });
        });
      },
      std::move(done));
}

void SyncClient::TakeAccount(const AccountGranted& granted, const std::string& device) {
  state_.token = granted.token;
  state_.account = std::to_string(granted.account);
  state_.device = device;
  // Base 0 with changed set means nothing is shared yet. If Join cannot fetch the game after this,
  // the next sync uploads against 0; a 409 answer bringing the server's game then becomes a
  // conflict, and neither side is silently replaced.
  state_.base = 0;
  state_.changed = true;
  Persist();
}

void SyncClient::Join(const std::string& server, const std::string& code, const std::string& device, Done done) {
  const std::string checked = CheckedServer(server);
  const std::string normal = CheckedCode(code);
  const std::string name = CheckedDevice(device.empty() ? defaultDevice_ : device);
  Enqueue(
      [this, checked, normal, name] {
        // Unlike Link, a linked device is refused outright, even for the same server.
        if (state_.linked()) throw std::runtime_error("this device is linked already; unlink it first");
        state_.server = checked;
        Send("POST", "/v1/pairing/claim", PairingClaim{normal, name}.ToJson(), [this, name](const HttpResponse& r) {
          const auto answer = Read<AccountGranted>(r, 201);
          // A 404 here concerns the code, not the connection, so it goes to Error rather than
          // Failure and starts no back-off.
          if (r.status == 404) {
            state_.server.clear();
            Finish(Error("the server knows no such code, or it was used already"));
            return;
          }
          if (!answer || answer->token.empty()) {
            state_.server.clear();
            Finish(Unreadable(r, 201, "the code"));
            return;
          }
          TakeAccount(*answer, name);
          Log("Sync: this device (" + name + ") joined an account");
          // Joining means continuing the account's game: pull it, keeping this one aside.
          Send("GET", "/v1/save", "", [this](const HttpResponse& g) {
            if (g.status == 404) {
              Upload(0, nullptr);
              return;
            }
            const auto head = Read<SaveBody>(g, 200);
            if (!head) {
              Finish(Unreadable(g, 200, "the game"));
              return;
            }
            AdoptHead(*head, false);
          });
        });
      },
      std::move(done));
}

void SyncClient::SyncNow(Done done) {
  Enqueue(
      [this] {
        if (!state_.linked()) throw std::runtime_error("this device is not linked");
        // The known conflict is reported again without a request. The outcome is ok because the
        // sync did its part; callers must look at result to see that a choice is due.
        if (conflict_) {
          Outcome o;
          o.ok = true;
          o.result = "conflict";
          o.revision = conflict_->revision;
          Finish(o);
          return;
        }
        // Reset at the start, so a refused sync also waits a whole period before the next
        // automatic one.
        sinceSync_ = 0;
        if (state_.changed) {
          Upload(state_.base, nullptr);
        } else {
          Pull();
        }
      },
      std::move(done));
}

void SyncClient::Upload(std::int64_t base, std::function<void(const Outcome&)> next) {
  // Link passes next because it still has a code to ask for; with a null next the operation ends
  // here. A 409 carrying a game bypasses both and is finished by TakeHead, so next is not called
  // then.
  auto conclude = [this, next](const Outcome& o) {
    if (next) {
      next(o);
    } else {
      Finish(o);
    }
  };
  std::string text = game_.exportText();
  if (text.size() > kMaxTextBytes) {
    conclude(Error("the save text is larger than the server keeps"));
    return;
  }
  const bool changedAtSend = state_.changed;
  // Taken in the same call as the export, so the number matches the text sent. If it is 5 here and
  // 6 when the answer comes, changed stays set and the next sync uploads again on the new base.
  const std::uint64_t changesAtSend = changes_;
  Send("PUT", "/v1/save", SavePut{base, std::move(text), state_.device}.ToJson(),
       [this, conclude, changedAtSend, changesAtSend](const HttpResponse& r) {
    if (const auto answer = Read<SaveAccepted>(r, 200)) {
      state_.base = answer->revision;
      // What was played while the request was under way is not in the revision.
      state_.changed = changes_ != changesAtSend;
      playedSinceBase_ = 0;
      state_.lastSynced = game_.now ? game_.now() : 0;
      Persist();
      Log("Sync: uploaded revision " + std::to_string(state_.base));
      Outcome o;
      o.ok = true;
      o.result = "uploaded";
      o.revision = state_.base;
      conclude(o);
      return;
    }
    // A 409 brings the server's current game in its body, which saves a separate GET.
    if (const auto head = Read<SaveBody>(r, 409)) {
      TakeHead(*head, changedAtSend);
      return;
    }
    // The expected status is chosen so that an unreadable 409 or 200 counts as no answer and is
    // retried, while other statuses are judged by Failure.
    conclude(r.status == 409 ? Unreadable(r, 409, "the upload") : Unreadable(r, 200, "the upload"));
  });
}

void SyncClient::Pull() {
  const std::uint64_t changesAtSend = changes_;
  Send("GET", "/v1/save", "", [this, changesAtSend](const HttpResponse& r) {
    if (r.status == 404) {
      // The account has no game yet (its first upload never arrived): this one is it.
      Upload(0, nullptr);
      return;
    }
    const auto head = Read<SaveBody>(r, 200);
    if (!head) {
      Finish(Unreadable(r, 200, "the game"));
      return;
    }
    // The player may have done something while the answer was on its way.
    TakeHead(*head, changes_ != changesAtSend);
  });
}

// Compares the server's head with base. With base 4 and head 4 there is nothing to take; with head
// 6 and no local change the game is adopted; with head 6 and local changes it is a conflict. Each
// path finishes the operation.
void SyncClient::TakeHead(const SaveBody& head, bool changedAtSend) {
  const std::int64_t revision = head.revision;
  if (revision == state_.base) {
    state_.lastSynced = game_.now ? game_.now() : 0;
    Persist();
    Outcome o;
    o.ok = true;
    o.result = "up to date";
    o.revision = revision;
    Finish(o);
    return;
  }
  if (!changedAtSend) {
    AdoptHead(head, true);
    return;
  }
  // Both games moved on since the base: nothing is replaced until the player chooses.
  Conflict c;
  c.revision = revision;
  c.text = head.text;
  c.device = head.device;
  c.savedAt = head.savedAt;
  c.summary = head.summary;
  // Checked before conflict_ is set: offering a choice with an empty game could cost the player a
  // real one.
  if (c.text.empty()) {
    Finish(Failure({0, {}, "its answer held no game"}, "the upload"));
    return;
  }
  // The export may throw, and at this point no conflict has been recorded, so the operation just
  // fails.
  c.mine = game_.exportText();
  conflict_ = std::move(c);
  phase_ = Phase::Conflict;
  Log("Sync: this device and " + conflict_->device + " both changed the game since revision " +
      std::to_string(state_.base) + "; the player chooses");
  Outcome o;
  o.ok = true;
  o.result = "conflict";
  o.revision = revision;
  Finish(o);
}

void SyncClient::AdoptHead(const SaveBody& head, bool fastForward) {
  const std::int64_t revision = head.revision;
  const std::string& text = head.text;
  std::string device = head.device;
  if (device.empty()) device = "another device";
  // The game is loaded before the state moves. If adopt throws, base still names the old revision
  // and the next sync meets the same head again.
  try {
    // A fast-forward replaces nothing of value: this device's game is the server's base, kept
    // there. A join or a choice puts a game of its own aside first.
    game_.adopt(text, !fastForward);
  } catch (const std::exception& e) {
    Log(std::string("Sync: the server's game could not be loaded: ") + e.what());
    Finish(Error(std::string("the server's game could not be loaded: ") + e.what()));
    return;
  }
  // These fields change together: the game in memory now equals this revision, with nothing left
  // to upload.
  state_.base = revision;
  state_.changed = false;
  playedSinceBase_ = 0;
  state_.lastSynced = game_.now ? game_.now() : 0;
  Persist();
  Log("Sync: continued the game from " + device + " at revision " + std::to_string(revision));
  // Tells the player when the game was replaced by a sync they may not have asked for; a join or a
  // choice is reported through its Outcome alone.
  if (fastForward && game_.notice) game_.notice("Continued the game from " + device);
  Outcome o;
  o.ok = true;
  o.result = "downloaded";
  o.revision = revision;
  Finish(o);
}

void SyncClient::Resolve(bool keepThis, Done done) {
  Enqueue(
      [this, keepThis] {
        if (!conflict_) throw std::runtime_error("there is no conflict to resolve");
        // Moved out and cleared first, because the upload below may meet a newer head and record a
        // fresh conflict. The phase must leave Conflict too, as Finish would keep it.
        Conflict c = std::move(*conflict_);
        conflict_.reset();
        phase_ = Phase::Working;
        if (keepThis) {
          // The other game goes aside, and this one continues the server's head.
          try {
            game_.keepAside(c.text);
          } catch (const std::exception& e) {
            Log(std::string("Sync: the other device's game could not be kept as a restore point: ") + e.what());
          }
          // Naming the server's head as base presents the upload as its successor. Persisted
          // before sending, so if the request fails, the next sync uploads on the same base
          // without asking again.
          state_.base = c.revision;
          state_.changed = true;
          Persist();
          Log("Sync: kept this device's game over " + c.device + "'s");
          Upload(state_.base, nullptr);
          return;
        }
        // AdoptHead reads just the revision, text and device, so the other fields stay at their
        // defaults.
        SaveBody head;
        head.revision = c.revision;
        head.text = c.text;
        head.device = c.device;
        AdoptHead(head, false);
      },
      std::move(done));
}

void SyncClient::Unlink() {
  if (!state_.linked()) return;
  // Makes the answer to a request under way count as stale. The running operation still ends
  // through Send when that answer comes; queued ones stay and meet an unlinked state. The server
  // is not told.
  ++links_;
  Log("Sync: this device is no longer linked");
  state_ = {};
  conflict_.reset();
  code_.clear();
  codeExpires_ = 0;
  phase_ = Phase::Unlinked;
  Persist();
}

// ---- the moments ---------------------------------------------------------------------------

void SyncClient::Start() {
  if (state_.linked() && transport_) SyncNow(nullptr);
}

void SyncClient::WentToBackground() {
  // Skipped while busy, so a moment like this does not queue a second sync behind the running one.
  if (state_.linked() && transport_ && !conflict_ && !busy()) SyncNow(nullptr);
}

void SyncClient::Closing() {
  // Needs a local change as well: at closing there is something to send or nothing to do, and no
  // download is started.
  if (state_.linked() && transport_ && !conflict_ && state_.changed && !busy()) SyncNow(nullptr);
}

void SyncClient::Update(double dt) {
  if (!transport_) return;
  // Comes before the checks below, since requests under way need polling precisely while busy() is
  // true.
  transport_->Poll();
  if (!state_.linked() || conflict_ || busy()) return;
  sinceSync_ += dt;
  // Offline uses the back-off in place of the period. Neither timer advances during an operation
  // or a conflict, because of the return above.
  if (phase_ == Phase::Offline) {
    retryIn_ -= dt;
    if (retryIn_ <= 0) SyncNow(nullptr);
    return;
  }
  if (sinceSync_ >= kPeriodSeconds) SyncNow(nullptr);
}

// ---- what the player and the console see ---------------------------------------------------

std::string SyncClient::StatusText() const {
  switch (phase_) {
    case Phase::Unlinked: return "Not linked";
    case Phase::Offline: return "Offline: will sync when the server answers";
    case Phase::Conflict: return "Conflict: choose a game";
    case Phase::Refused: return "Not synced: " + refusal_;
    case Phase::Working:
      // A try of the back-off is no news until it succeeds.
      if (failures_ > 0) return "Offline: will sync when the server answers";
      // Later syncs fall through to the time of the last one, so the text does not flicker at each
      // automatic try.
      if (state_.lastSynced == 0) return "Syncing";
      break;
    case Phase::Synced: break;
  }
  if (state_.lastSynced == 0) return "Not synced yet";
  // A clock set back would give a negative age; it is shown as just now.
  const std::int64_t ago = std::max<std::int64_t>(0, (game_.now ? game_.now() : 0) - state_.lastSynced);
  if (ago < 60) return "Synced just now";
  if (ago < 3600) return "Synced " + std::to_string(ago / 60) + " min ago";
  // Hours run up to 47, so 7300 seconds read as 2 h and 172800 as 2 days; "1 days" cannot appear.
  if (ago < 48 * 3600) return "Synced " + std::to_string(ago / 3600) + " h ago";
  return "Synced " + std::to_string(ago / 86400) + " days ago";
}

nlohmann::ordered_json SyncClient::StatusJson() const {
  nlohmann::ordered_json j{{"ok", true}, {"linked", state_.linked()}, {"state", StatusText()}};
  if (state_.linked()) {
    j["server"] = state_.server;
    j["account"] = state_.account;
    j["device"] = state_.device;
    j["revision"] = state_.base;
    j["changed"] = state_.changed;
  }
  if (!code_.empty()) {
    j["code"] = code_;
    // A code that ran out stays listed with 0 seconds until a new one replaces it or the device is
    // unlinked.
    j["code_expires_in"] = std::max<std::int64_t>(0, codeExpires_ - (game_.now ? game_.now() : 0));
  }
  if (conflict_) {
    // Describes the other game by its summary; the full texts of both games are left out.
    j["conflict"] = {{"revision", conflict_->revision},
                     {"device", conflict_->device},
                     {"saved_at", conflict_->savedAt},
                     {"summary", conflict_->summary.ToJson()}};
  }
  return j;
}

}  // namespace longhaul::sync

LONGHAUL_SIZE_OPTIMISED_END
