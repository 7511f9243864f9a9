#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/view/ArtContext.h"
#include "frontend/view/SceneView.h"

namespace longhaul::frontend {

// The window's cards for sync between devices: the link card (the state, the code to enter on
// the other device, the actions) and the choice between two games that both moved on.
struct SyncCardModel {
  enum class Card { None, Link, Conflict };
  Card card = Card::None;

  // Link.
  std::string status;  // "Synced 2 min ago"
  std::string server;
  std::string device;  // this device's name, once linked
  bool linked = false;
  std::string code;         // "ABCD-2345" while one is shown
  std::string codeLeft;     // "9 min left"
  std::string error;        // the last operation's failure
  bool working = false;     // an operation is under way
  std::function<void()> link, enterCode, syncNow, unlink, close;
  // A code typed on the card (the desktop), with what to do with it.
  bool typing = false;
  std::string typed;
  std::function<void()> submitCode, pasteCode, stopTyping;
  // The server's address instead of a code is typed (the desktop, while not linked), and the
  // way to start typing it.
  bool typingServer = false;
  std::function<void()> changeServer;

  // Conflict: both games side by side.
  struct Side {
    std::string title;  // "This device (Desk)", "Phone"
    std::vector<std::pair<std::string, std::string>> facts;  // "Distance", "12.3 km"
    std::string keepCaption;  // "Keep this device's"
    std::function<void()> keep;
  };
  Side mine, other;
};

class SyncCards {
 public:
  static void Draw(ArtContext& ctx, SceneView& view, const SyncCardModel& model);
};

}  // namespace longhaul::frontend
