/*
 * Creates the GameManager and GameEvents objects under the system root and gives each its one
 * component, manager first; no wiring is made between the two here.
 */
#include "scene/system/SystemBuilder.h"

#include "engine/SizeOptimised.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "scene/SceneContext.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

void BuildSystemObjects(SceneContext& ctx) {
  engine::GameObject& manager = ctx.scene.CreateObject("GameManager", &ctx.systemRoot);
  manager.AddComponent<core::GameManager>();
  engine::GameObject& events = ctx.scene.CreateObject("GameEvents", &ctx.systemRoot);
  events.AddComponent<core::GameEvents>();
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
