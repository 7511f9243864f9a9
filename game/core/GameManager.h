#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Published.h"

namespace longhaul::core {

// Holds the game's state. Thin on purpose: a change of state is logged, and only Starting leads
// on, straight to Riding.
class GameManager final : public engine::Component, public engine::Published<GameManager> {
  LONGHAUL_COMPONENT(GameManager)
 public:
  enum class GameState : std::int32_t {
    Starting = 0,
    Riding = 1,
    Workshop = 2,
    ExitWorkshop = 3,
    ShowAd = 4,
    PrestigeProcess = 5,
  };


  void Awake() override;
  void Start() override;

  GameState State() const { return state_; }
  // Throws std::out_of_range naming "newState" for a value outside the enumeration.
  void ChangeState(GameState newState);
  void AddCheatMoney();

  static std::string_view StateName(GameState state);

 private:
  void HandleStarting();
  void HandleRiding() {}
  void HandleWorkshop() {}
  void HandleExitWorkshop() {}

  GameState state_ = GameState::Starting;
};

}  // namespace longhaul::core
