#pragma once

namespace longhaul::scene {

struct SceneContext;

// Builds the game state machine and the event hub.
void BuildSystemObjects(SceneContext& ctx);

}  // namespace longhaul::scene
