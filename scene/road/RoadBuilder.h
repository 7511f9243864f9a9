#pragma once

namespace longhaul::scene {

struct SceneContext;

// Builds the road canvas: car, pedals, readouts, route, garage, offline window and debug panel.
void BuildRoadCanvas(SceneContext& ctx);

}  // namespace longhaul::scene
