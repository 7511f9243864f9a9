#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/view/ArtContext.h"
#include "frontend/view/SceneView.h"

namespace longhaul::frontend {

// The window's own cards over the settings panel: a pasted save before it replaces the game (or
// why it cannot), the list of restore points, and the question before one is brought back.
struct SaveCardsModel {
  enum class Card { None, Question, Refused, RestoreList };
  Card card = Card::None;

  // Question and Refused.
  std::string title;
  std::string message;
  std::vector<std::pair<std::string, std::string>> facts;  // "Money", "$1.50 K"
  std::string confirmCaption = "Confirm";
  std::string cancelCaption;  // empty: "Cancel" on a question, "OK" on a refusal
  std::function<void()> confirm;
  std::function<void()> cancel;  // also what Esc does

  // RestoreList.
  struct Point {
    std::string time, reason, money, distance, ship, level;  // level: the clicker's rank, "Fence"
    bool readable = true;
    std::function<void()> choose;
  };
  std::vector<Point> points;
  std::string listError;  // the list could not be read
};

class SaveCards {
 public:
  static void Draw(ArtContext& ctx, SceneView& view, const SaveCardsModel& model);
};

}  // namespace longhaul::frontend
