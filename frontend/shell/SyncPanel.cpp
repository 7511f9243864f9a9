/*
 * Builds the sync card's model from the panel's own state (link card open or not, what is being
 * typed, which text was asked for, the last error) and from the host's SyncClient. Refresh puts
 * the two together, and a conflict in the client goes before the link card. The model's buttons
 * are closures that change that state or start a client operation; its outcome later clears
 * working_ or sets error_, and the next Refresh shows it. Callbacks given to the client carry a
 * weak_ptr to alive_, because they may run after the panel is gone.
 */
#include "frontend/shell/SyncPanel.h"

#include <stdexcept>

#include "engine/SizeOptimised.h"
#include "frontend/shell/SaveTransfer.h"
#include "game/core/ServerAddress.h"
#include "host/GameHost.h"
#include "sync/client/SyncClient.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::frontend {

namespace {

using sync::SyncClient;

// "2027-01-04T03:47:17Z" as "2027-01-04 03:47 UTC"; anything else as it came.
std::string SavedAt(const std::string& iso) {
  // Sixteen characters reach the end of the minutes, so index 10 and both cuts are in range.
  if (iso.size() >= 16 && iso[10] == 'T') return iso.substr(0, 10) + " " + iso.substr(11, 5) + " UTC";
  return iso.empty() ? "unknown" : iso;
}

std::vector<std::pair<std::string, std::string>> Facts(const std::string& text, const sync::SaveSummary& fallback,
                                                       const std::string& device, const std::string& when) {
  // As the replace card reads a save; the service's summary only if the text does not decode.
  SaveTransfer::Preview preview;
  try {
    preview = SaveTransfer::Inspect(text, SaveTransfer::RankNames());
  } catch (const std::exception&) {
    // Below, a clickerLevel of 1 asks for rank 0.
    preview.money = SaveTransfer::Money(fallback.money);
    preview.roadDistance = SaveTransfer::RoadDistance(fallback.roadMetres);
    preview.shipDistance = SaveTransfer::ShipDistance(fallback.shipKilometres);
    // The service counts the level from one, as players do; the table from nought.
    preview.clickerRank = SaveTransfer::RankName(static_cast<int>(fallback.clickerLevel) - 1, SaveTransfer::RankNames());
  }
  return {{"Distance", preview.roadDistance}, {"Money", preview.money}, {"Ship", preview.shipDistance},
          {"Clicker rank", preview.clickerRank}, {"Saved", when},      {"Device", device}};
}

}  // namespace

SyncPanel::SyncPanel(host::GameHost& host, std::string server, Hooks hooks)
    : host_(host), server_(std::move(server)), hooks_(std::move(hooks)) {}

void SyncPanel::Open() {
  linkOpen_ = true;
  error_.clear();
  Refresh();
}

// The run's server wins until KeepServer empties server_; from then on the setting answers.
std::string SyncPanel::server() const { return server_.empty() ? host_.settings().get().syncServer : server_; }

void SyncPanel::Close() {
  linkOpen_ = false;
  // With nothing awaited any more, TakeText refuses a text that arrives after the close.
  awaitingText_ = Typing::None;
  typing_ = Typing::None;
  Refresh();
}

bool SyncPanel::Escape() {
  if (model_.card != SyncCardModel::Card::Link) return false;
  // Esc works in two steps: the first leaves the field, the next closes the card.
  if (typing()) {
    typing_ = Typing::None;
    error_.clear();
    Refresh();
    return true;
  }
  Close();
  return true;
}

void SyncPanel::Type(const std::string& utf8) {
  if (typing_ == Typing::Server) {
    // Bytes of a multi-byte character fail this test whether char is signed (they are negative) or
    // not (they are 0x80 or more).
    for (char c : utf8)
      if (c > ' ' && c < 0x7F && typed_.size() < core::ServerAddress::kMaxLength) typed_.push_back(c);
    Refresh();
    return;
  }
  if (typing_ != Typing::Code) return;
  // Upper-casing comes before the test, so "ab 1-c" goes in as "AB1-C"; past 16 characters the
  // rest is dropped.
  for (char c : utf8) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool fits = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (fits && typed_.size() < 16) typed_.push_back(c);
  }
  Refresh();
}

void SyncPanel::Backspace() {
  if (!typing() || typed_.empty()) return;
  typed_.pop_back();
  Refresh();
}

void SyncPanel::Submit() {
  // KeepServer ends the typing itself, so a refused address stays in the field beside its error. A
  // code leaves the field before it is claimed.
  if (typing_ == Typing::Server) return KeepServer(typed_);
  if (typing_ != Typing::Code) return;
  typing_ = Typing::None;
  Claim(typed_);
}

void SyncPanel::KeepServer(const std::string& address) {
  // A linked device keeps the server it linked with: its token belongs there.
  if (host_.sync().state().linked()) {
    typing_ = Typing::None;
    Refresh();
    return;
  }
  std::string problem = core::ServerAddress::Problem(address);
  if (!problem.empty()) {
    // The arithmetic needs a message that starts with a small letter: 'n' becomes 'N'.
    problem[0] = static_cast<char>(problem[0] - 'a' + 'A');
    error_ = problem;
    Refresh();
    return;
  }
  host_.settings().Change([&address](core::PlayerSettings& s) { s.syncServer = address; });
  server_.clear();  // the player's own choice now, over the run's --sync-server
  typing_ = Typing::None;
  error_.clear();
  Refresh();
}

void SyncPanel::Started() {
  // Called before the client's operation, not after it: an outcome or exception within that call
  // sets working_ and error_, and this would overwrite them.
  working_ = true;
  error_.clear();
}

std::string SyncPanel::RowStatus() const { return host_.sync().StatusText(); }

void SyncPanel::Refresh() {
  SyncClient& client = host_.sync();
  if (client.phase() == SyncClient::Phase::Conflict && client.conflict()) {
    // One build per revision, since Facts inspects both saves and Refresh runs each frame. It also
    // keeps the card away after a choice: the handler empties model_ but leaves conflictShown_, so
    // nothing is rebuilt while the client still reports that conflict.
    if (conflictShown_ != client.conflict()->revision) BuildConflict();
    return;
  }
  // Once the conflict is over, a later one gets its card even at the same revision.
  conflictShown_ = -1;
  if (!linkOpen_) {
    model_ = {};
    return;
  }
  const std::weak_ptr<int> alive = alive_;
  auto done = [this, alive](const SyncClient::Outcome& o) {
    // alive_ dies with the panel, so this check must come before any member is touched.
    if (alive.expired()) return;
    working_ = false;
    if (!o.ok) error_ = o.error;
  };
  SyncCardModel m;
  m.card = SyncCardModel::Card::Link;
  m.status = client.StatusText();
  m.linked = client.state().linked();
  m.server = m.linked ? client.state().server : server();
  m.device = client.state().device;
  m.working = working_ || client.busy();
  m.error = error_;
  if (!client.code().empty()) {
    // Seconds, rounded up to whole minutes below: 61 left gives (61 + 59) / 60 = 2, and 1 left
    // still gives 1.
    const std::int64_t left = client.codeExpires() - client.now();
    m.code = client.code();
    m.codeLeft = left > 0 ? std::to_string((left + 59) / 60) + " min left" : "This code ran out: link again for a new one";
  }
  m.link = [this, done] {
    Started();
    // If Link throws, working_ has to be cleared here, or the card would go on showing an
    // operation that never started.
    try {
      host_.sync().Link(server(), "", done);
    } catch (const std::exception& e) {
      working_ = false;
      error_ = e.what();
    }
  };
  m.enterCode = [this] {
    error_.clear();
    if (hooks_.typesCodes) {
      typing_ = Typing::Code;
      typed_.clear();
      Refresh();
      return;
    }
    // Set before asking: an answer given inside the call would otherwise find Typing::None in
    // TakeText and be refused.
    awaitingText_ = Typing::Code;
    if (hooks_.askForText) hooks_.askForText();
  };
  if (hooks_.editsServer && !m.linked && !m.working)
    m.changeServer = [this] {
      error_.clear();
      typing_ = Typing::Server;
      typed_ = server();  // edited from what it is, as a field would be
      Refresh();
    };
  m.typing = typing();
  m.typingServer = typing_ == Typing::Server;
  m.typed = typed_;
  m.submitCode = [this] { Submit(); };
  m.pasteCode = [this] {
    // A pasted code is claimed at once; a pasted address goes into the field to be looked at.
    awaitingText_ = typing_ == Typing::Server ? Typing::Server : Typing::Code;
    // An address keeps its field open, because TakeText drops a pasted address when typing_ is no
    // longer Server.
    if (awaitingText_ == Typing::Code) typing_ = Typing::None;
    if (hooks_.askForText) hooks_.askForText();
  };
  m.stopTyping = [this] {
    typing_ = Typing::None;
    error_.clear();
    Refresh();
  };
  m.syncNow = [this, done] {
    Started();
    host_.sync().SyncNow(done);
  };
  m.unlink = [this] {
    host_.sync().Unlink();
    error_.clear();
    if (hooks_.notice) hooks_.notice("This device is no longer linked", false);
  };
  m.close = [this] { Close(); };
  model_ = std::move(m);
}

bool SyncPanel::TakeText(const std::string& text) {
  if (awaitingText_ == Typing::None) return false;
  // One request takes one answer: the purpose is copied and cleared first.
  const Typing forWhat = awaitingText_;
  awaitingText_ = Typing::None;
  if (forWhat == Typing::Server) {
    // If the player left the field meanwhile, the text is dropped but still counts as taken.
    if (typing_ == Typing::Server) {
      // " ab\n" gives first 1 and last 2, so "ab" is typed through the usual filter. A blank text
      // finds no first and leaves the field empty.
      const std::size_t first = text.find_first_not_of(" \t\r\n");
      const std::size_t last = text.find_last_not_of(" \t\r\n");
      typed_.clear();
      error_.clear();
      if (first != std::string::npos) Type(text.substr(first, last - first + 1));
      else Refresh();
    }
    return true;
  }
  Claim(text);
  return true;
}

void SyncPanel::Claim(const std::string& text) {
  const std::weak_ptr<int> alive = alive_;
  Started();
  try {
    host_.sync().Join(server(), text, "", [this, alive](const SyncClient::Outcome& o) {
      if (alive.expired()) return;
      working_ = false;
      if (!o.ok) {
        error_ = o.error;
        return;
      }
      if (hooks_.notice) hooks_.notice("This device is linked", false);
    });
  } catch (const std::exception& e) {
    working_ = false;
    error_ = e.what();
  }
  // Shows the working state, or the error of a Join that threw, without waiting for the next
  // frame.
  Refresh();
}

void SyncPanel::BuildConflict() {
  SyncClient& client = host_.sync();
  // Relies on Refresh having checked that there is a conflict.
  const SyncClient::Conflict& c = *client.conflict();
  conflictShown_ = c.revision;
  const std::string other = c.device.empty() ? std::string("the other device") : c.device;
  const std::string mine = client.state().device;
  SyncCardModel m;
  m.card = SyncCardModel::Card::Conflict;
  m.mine.title = "This device (" + mine + ")";
  m.mine.facts = Facts(c.mine, {}, mine, "Now, not synced");
  m.mine.keepCaption = "Keep this device's";
  m.other.title = other;
  m.other.facts = Facts(c.text, c.summary, other, SavedAt(c.savedAt));
  m.other.keepCaption = "Keep " + other + "'s";
  const std::weak_ptr<int> alive = alive_;
  // Makes the handler for either button; it captures by value because it runs long after this
  // method has returned.
  auto choose = [this, alive](bool keepThis) {
    return [this, alive, keepThis] {
      model_ = {};  // the card goes at once; the choice is made
      linkOpen_ = false;
      host_.sync().Resolve(keepThis, [this, alive](const SyncClient::Outcome& o) {
        if (alive.expired()) return;
        // The card is already gone, so a failure is told as a notice and not through error_.
        if (!o.ok && hooks_.notice) hooks_.notice("Sync: " + o.error, true);
      });
    };
  };
  m.mine.keep = choose(true);
  m.other.keep = choose(false);
  model_ = std::move(m);
}

}  // namespace longhaul::frontend

LONGHAUL_SIZE_OPTIMISED_END
