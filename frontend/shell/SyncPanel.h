#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/view/SyncCards.h"

namespace longhaul::host {
class GameHost;
}

namespace longhaul::frontend {

// The window's side of sync between devices: the link card behind the settings row, the code
// entered from the other device, and the card that holds the game while the player chooses
// between two games that both moved on. Every operation is started and left to the host's
// frames to finish: nothing here waits for the network.
class SyncPanel {
 public:
  struct Hooks {
    // Asks the platform for a text (the clipboard; a browser asks the player); the answer comes
    // back through TakeText.
    std::function<void()> askForText;
    std::function<void(const std::string& text, bool error)> notice;
    // The platform has a keyboard to type the code on the card itself (the desktop); without
    // one, askForText asks for it (a browser's box).
    bool typesCodes = false;
    // The card changes the server (the player's setting) while the device is not linked; the
    // page keeps the server it came from.
    bool editsServer = false;
  };
  // `server`: the run's server (--sync-server, the page's origin); empty: the player's setting.
  SyncPanel(host::GameHost& host, std::string server, Hooks hooks);

  void Open();
  void Close();
  // Each frame before drawing: the card from the client's state; a conflict brings its card up.
  void Refresh();
  // The text the platform handed over after "Enter a code"; false when none was asked for.
  bool TakeText(const std::string& text);
  // Esc: stops typing a code, else closes the link card (the choice between games cannot be
  // put off). True when it did.
  bool Escape();
  // A code typed on the card: letters, digits and the dash go in (upper case), the rest is
  // dropped; Backspace takes the last one away and Enter claims the code. The server's address
  // is typed the same way (any printable character) and Enter keeps it as the setting.
  bool typing() const { return typing_ != Typing::None; }
  void Type(const std::string& utf8);
  void Backspace();
  void Submit();

  bool showing() const { return model_.card != SyncCardModel::Card::None; }
  // While the player chooses between two games the game does not run on.
  bool holdsGame() const { return model_.card == SyncCardModel::Card::Conflict; }
  const SyncCardModel& model() const { return model_; }
  // The settings row's short state: "Synced 2 min ago", "Not linked".
  std::string RowStatus() const;
  // Where a link or a code goes: the run's server, else the player's setting.
  std::string server() const;

 private:
  void Started();
  void BuildConflict();

  host::GameHost& host_;
  std::string server_;
  Hooks hooks_;
  SyncCardModel model_;
  bool linkOpen_ = false;
  enum class Typing { None, Code, Server };
  Typing awaitingText_ = Typing::None;  // what the platform's text is for
  Typing typing_ = Typing::None;
  std::string typed_;
  void Claim(const std::string& code);
  void KeepServer(const std::string& address);
  bool working_ = false;
  std::string error_;
  std::int64_t conflictShown_ = -1;  // the head revision whose card is built
  // The client's answers may come after the panel is gone (the close waits for the last push).
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace longhaul::frontend
