#include "scene/SceneZero.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/SizeOptimised.h"
#include "engine/VisualKeys.h"
#include "scene/SceneContext.h"
#include "scene/ads/AdsBuilder.h"
#include "scene/clicker/ClickerBuilder.h"
#include "scene/hints/HintsBuilder.h"
#include "scene/persistence/PersistenceBuilder.h"
#include "scene/road/RoadBuilder.h"
#include "scene/roadside/RoadsideBuilder.h"
#include "scene/system/SystemBuilder.h"
#include "scene/voyage/VoyageBuilder.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

// Scene 0 is built by one builder per area, each in its own folder that matches game/.
// A new area needs three things:
//  - a builder, scene/<area>/<Area>Builder.{h,cpp}, that creates its objects inside the canvas
//    the SceneContext hands it, wires every field with LONGHAUL_WIRE and binds every control
//    with LONGHAUL_BIND_*, so the console can address them;
//  - its call below. Call order is scene order, and scene order is also the order of the wake,
//    start and update rounds and of drawing: the persistence loader must wake first, the
//    offline pass must start before the route, a component that reads another's instance in
//    its wake must come after it;
//  - its key in data/content.json, read through the ContentNode accessors so a bad entry stops
//    start-up with the file and the key named.
namespace longhaul::scene {

void DrawAfter(engine::GameObject& object, engine::GameObject* layer, const char* layerName) {
  if (layer == nullptr || layer->parent() != object.parent())
    throw ContentError(std::string("the ") + layerName + " layer is not built beside " + object.Path());
  const std::size_t target = layer->GetSiblingIndex() + 1;
  object.SetSiblingIndex(target > object.GetSiblingIndex() ? target - 1 : target);
}

void BuildSceneZero(engine::Scene& scene, const Content& content, SceneOptions options) {
  SceneContext ctx{scene,
                   content,
                   scene.CreateObject("Persistence"),
                   scene.CreateObject("System"),
                   scene.CreateObject("Road"),
                   scene.CreateObject("Voyage"),
                   scene.CreateObject("Clicker"),
                   scene.CreateObject("Overlay"),
                   {},
                   options.developerTools};
  // The window draws one of the three canvases at a time, chosen by these keys, and the
  // overlay above whichever it draws.
  ctx.roadCanvas.visual = visual::kRoadCanvas;
  ctx.voyageCanvas.visual = visual::kSpaceCanvas;
  ctx.clickerCanvas.visual = visual::kClickerCanvas;
  ctx.overlay.visual = visual::kOverlay;
  BuildSystemObjects(ctx);
  BuildPersistenceObjects(ctx);
  BuildRoadCanvas(ctx);
  BuildRoadside(ctx);
  BuildVoyage(ctx);
  BuildClicker(ctx);
  BuildAds(ctx);
  BuildHints(ctx);
}

void RegisterScenes(engine::Engine& engine, const Content& content, SceneOptions options) {
  auto shared = std::make_shared<Content>(content);
  engine.RegisterScene(0, [shared, options](engine::Scene& scene) { BuildSceneZero(scene, *shared, options); });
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

LONGHAUL_SIZE_OPTIMISED_END
