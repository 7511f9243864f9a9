/*
 * Stores the game state, runs the handler for each change and logs the new state's name. Start
 * enters Starting, whose handler moves on to Riding within the same call.
 */
#include "game/core/GameManager.h"

#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "game/core/StorageService.h"

namespace longhaul::core {

void GameManager::Awake() { Publish(this); }

void GameManager::Start() {
  engine().application().targetFrameRate = 60;
  ChangeState(GameState::Starting);
}

std::string_view GameManager::StateName(GameState state) {
  switch (state) {
    case GameState::Starting: return "Starting";
    case GameState::Riding: return "Riding";
    case GameState::Workshop: return "Workshop";
    case GameState::ExitWorkshop: return "ExitWorkshop";
    case GameState::ShowAd: return "ShowAd";
    case GameState::PrestigeProcess: return "PrestigeProcess";
  }
  // Reached for a value outside the enumeration, which gives an empty name.
  return {};
}

void GameManager::ChangeState(GameState newState) {
  // Stored before the handler runs, because a handler may change the state again; setting it
  // afterwards would overwrite Riding with Starting.
  state_ = newState;
  switch (newState) {
    case GameState::Starting: HandleStarting(); break;
    case GameState::Riding: HandleRiding(); break;
    case GameState::Workshop: HandleWorkshop(); break;
    case GameState::ExitWorkshop: HandleExitWorkshop(); break;
    case GameState::ShowAd:
    case GameState::PrestigeProcess: break;
    default:
      throw std::out_of_range("newState: " + std::to_string(static_cast<std::int32_t>(newState)) +
                              " is not a game state");
  }
  engine().log().Write("New state: " + std::string(StateName(newState)));
}

// This nested change finishes, log line included, before the outer change to Starting writes its
// own.
void GameManager::HandleStarting() { ChangeState(GameState::Riding); }

void GameManager::AddCheatMoney() {
  auto money = services::StorageService::Money();
  money->SetMoney(money->Money() + 1000);
}

}  // namespace longhaul::core
