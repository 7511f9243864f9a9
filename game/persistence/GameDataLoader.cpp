/*
 * Loads the store on waking and saves it whenever the game is disabled, paused, loses focus or
 * quits. Coming back from a pause or regaining focus loads nothing and only returns the game
 * manager to its Starting state.
 */
#include "game/persistence/GameDataLoader.h"

#include "engine/Engine.h"
#include "engine/SizeOptimised.h"
#include "game/core/GameManager.h"
#include "game/core/Utils.h"
#include "game/persistence/DataController.h"
#include "game/persistence/RestorePoints.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

void GameDataLoader::Awake() {
  Publish(this);
  DataController::Load();
}

void GameDataLoader::OnDisable() { StampAndSave(); }

void GameDataLoader::OnApplicationFocus(bool focused) {
  if (focused) {
    BackToStarting();
    return;
  }
  engine().log().Write("App lost focus");
  StampAndSave();
}

void GameDataLoader::OnApplicationPause(bool paused) {
  if (!paused) {
    BackToStarting();
    return;
  }
  engine().log().Write("App is paused");
  StampAndSave();
}

void GameDataLoader::OnApplicationQuit() { StampAndSave(); }

void GameDataLoader::Reset() {
  // The restore point must come first, while the store still holds the records about to be
  // replaced.
  RestorePoints::KeepBeforeOperation(engine(), "reset");
  DataController::ResetGame();
  engine().LoadScene(0);
}

void GameDataLoader::Prestige() { Prestige("prestige"); }

void GameDataLoader::Prestige(std::string_view reason) {
  RestorePoints::KeepBeforeOperation(engine(), reason);
  DataController::PrestigeGame();
  engine().LoadScene(0);
}

bool GameDataLoader::StampAndSave() {
  // Stamped before saving, because Save reads the time back through GetDateTime to date the
  // commit.
  core::Utils::SetDateTime(engine().clock().UtcNow());
  return DataController::Save();
}

void GameDataLoader::BackToStarting() {
  InScene(core::GameManager::instance).ChangeState(core::GameManager::GameState::Starting);
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
