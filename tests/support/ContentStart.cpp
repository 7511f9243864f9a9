#include "tests/support/ContentStart.h"

#include <fstream>
#include <memory>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "scene/Content.h"
#include "scene/SceneZero.h"

namespace longhaul::testing {

nlohmann::json ShippedContent() {
  std::ifstream in(scene::DefaultContentPath());
  return nlohmann::json::parse(in);
}

std::string StartUpError(const nlohmann::json& content) {
  services::StorageService::ClearForNewSession();
  engine::Engine engine(std::make_unique<engine::FakeClock>(engine::UtcTime{}));
  scene::RegisterScenes(engine, scene::Content::FromJson(content, "data/content.json"));
  try {
    engine.LoadSceneNow(0);
  } catch (const scene::ContentError& e) {
    return e.what();
  }
  return "";
}

}  // namespace longhaul::testing
