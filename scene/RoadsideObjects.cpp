#include "scene/SceneContext.h"
#include "scene/SceneParts.h"

namespace longhaul::scene {

void BuildRoadside(SceneContext& /*ctx*/) {}

}  // namespace longhaul::scene
