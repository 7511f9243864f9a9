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
  };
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
  // dropped; Backspace takes the last one away and Enter claims the code.
  bool typing() const { return typing_; }
  void Type(const std::string& utf8);
  void Backspace();
  void Submit();

  bool showing() const { return model_.card != SyncCardModel::Card::None; }
  // While the player chooses between two games the game does not run on.
  bool holdsGame() const { return model_.card == SyncCardModel::Card::Conflict; }
  const SyncCardModel& model() const { return model_; }
  // The settings row's short state: "Synced 2 min ago", "Not linked".
  std::string RowStatus() const;
  const std::string& server() const { return server_; }

 private:
  void Started();
  void BuildConflict();

  host::GameHost& host_;
  std::string server_;
  Hooks hooks_;
  SyncCardModel model_;
  bool linkOpen_ = false;
  bool awaitingText_ = false;
  bool typing_ = false;
  std::string typed_;
  void Claim(const std::string& code);
  bool working_ = false;
  std::string error_;
  std::int64_t conflictShown_ = -1;  // the head revision whose card is built
  // The client's answers may come after the panel is gone (the close waits for the last push).
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace longhaul::frontend
