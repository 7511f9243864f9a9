#pragma once

namespace longhaul::scene {

struct SceneContext;

// Builds clouds, vehicles and the saucer of the road.
void BuildRoadside(SceneContext& ctx);

}  // namespace longhaul::scene
