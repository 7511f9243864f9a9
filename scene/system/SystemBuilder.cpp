/*
 * Hangs two objects under the system root, one carrying the GameManager component and one the
 * GameEvents component, with the manager created first.
 */
#include "scene/system/SystemBuilder.h"

#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "scene/SceneContext.h"

namespace longhaul::scene {

void BuildSystemObjects(SceneContext& ctx) {
  engine::GameObject& manager = ctx.scene.CreateObject("GameManager", &ctx.systemRoot);
  manager.AddComponent<core::GameManager>();
  engine::GameObject& events = ctx.scene.CreateObject("GameEvents", &ctx.systemRoot);
  events.AddComponent<core::GameEvents>();
}

}  // namespace longhaul::scene
