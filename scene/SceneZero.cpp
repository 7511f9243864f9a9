#include "scene/SceneZero.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "scene/SceneContext.h"
#include "scene/SceneParts.h"

namespace longhaul::scene {

void BuildSceneZero(engine::Scene& scene, const Content& content) {
  SceneContext ctx{scene,
                   content,
                   scene.CreateObject("Persistence"),
                   scene.CreateObject("System"),
                   scene.CreateObject("Road"),
                   scene.CreateObject("Voyage"),
                   scene.CreateObject("Clicker"),
                   scene.CreateObject("Overlay")};
  BuildSystemObjects(ctx);
  BuildPersistenceObjects(ctx);
  BuildRoadCanvas(ctx);
  BuildRoadside(ctx);
}

void RegisterScenes(engine::Engine& engine, const Content& content) {
  auto shared = std::make_shared<Content>(content);
  engine.RegisterScene(0, [shared](engine::Scene& scene) { BuildSceneZero(scene, *shared); });
}

std::string DefaultContentPath() {
  if (const char* env = std::getenv("LONGHAUL_CONTENT"); env && *env) return env;
#ifdef LONGHAUL_DEFAULT_CONTENT
  return LONGHAUL_DEFAULT_CONTENT;
#else
  return "data/content.json";
#endif
}

}  // namespace longhaul::scene
