#pragma once

namespace longhaul::scene {

struct SceneContext;

// Builds the Voyage canvas: the ship, its readouts and thrust slider, the lab menu, missions, chapters and the leap.
void BuildVoyage(SceneContext& ctx);

}  // namespace longhaul::scene
