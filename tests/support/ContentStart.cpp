/*
 * Starts scene 0 on a fake clock from content held in memory and turns a ContentError into its
 * text. The fault check first proves that the unspoiled content starts, then spoils a fresh copy
 * for each fault, so faults never add up.
 */
#include "tests/support/ContentStart.h"

#include <gtest/gtest.h>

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
  // Comes before the engine is built, so no records of an earlier start reach this one.
  services::StorageService::ClearForNewSession();
  engine::Engine engine(std::make_unique<engine::FakeClock>(engine::UtcTime{}));
  scene::RegisterScenes(engine, scene::Content::FromJson(content, "data/content.json"));
  try {
    // Only errors thrown while the scene loads are returned; one from RegisterScenes or FromJson
    // leaves the function.
    engine.LoadSceneNow(0);
  } catch (const scene::ContentError& e) {
    return e.what();
  }
  return "";
}

void ExpectStartUpFaults(const std::vector<ContentFault>& faults) {
  ASSERT_EQ(StartUpError(ShippedContent()), "");
  for (const ContentFault& f : faults) {
    nlohmann::json json = ShippedContent();
    const nlohmann::json::json_pointer pointer(f.pointer);
    if (f.remove)
      json[pointer.parent_pointer()].erase(pointer.back());
    else
      json[pointer] = f.value;
    const std::string message = StartUpError(json);
    EXPECT_NE(message.find(f.message), std::string::npos) << f.pointer << " gave: " << message;
    // rfind from position 0 matches only at the start of the message.
    EXPECT_EQ(message.rfind("data/content.json: ", 0), 0u) << message;
  }
}

}  // namespace longhaul::testing
