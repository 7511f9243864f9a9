#pragma once

#include "engine/Component.h"
#include "game/clicker/HubSubscriptions.h"

namespace longhaul::engine {
class Button;
class Image;
class Text;
}  // namespace longhaul::engine

namespace longhaul::clicker {

// The clicker's balances and level progress, redrawn when the hub reports a change and every
// frame (the road and the ship spend and earn the same money without telling the hub), and the
// button that steps up a level once the lifetime money total reaches its goal.
class BalanceManager final : public engine::Component {
  LONGHAUL_COMPONENT(BalanceManager)
 public:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void UpdateUI();
  void NextLevelButtonPress();

  engine::Text* moneyText = nullptr;
  engine::Text* liesText = nullptr;
  engine::Text* fearText = nullptr;
  engine::Text* assistantCountText = nullptr;
  engine::Text* buttonLevelText = nullptr;
  engine::Text* levelNameText = nullptr;
  engine::Text* levelGoalText = nullptr;
  engine::Text* levelCurrentValuesText = nullptr;
  engine::Button* nextLevelButton = nullptr;
  engine::Image* progressBar = nullptr;

 private:
  void SetProgressBar();
  // Whether the lifetime total has reached the goal of the level after the current one; never at
  // the last row of the table, which has no level after it.
  bool NextGoalReached() const;

  HubSubscriptions hub_;
};

}  // namespace longhaul::clicker
