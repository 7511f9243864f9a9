/*
 * Defines the road canvas builder as a step that adds nothing.
 */
#include "scene/SceneContext.h"
#include "scene/SceneParts.h"

namespace longhaul::scene {

void BuildRoadCanvas(SceneContext& /*ctx*/) {}

}  // namespace longhaul::scene
