#include "scene/SceneContext.h"
#include "scene/SceneParts.h"

namespace longhaul::scene {

void BuildPersistenceObjects(SceneContext& /*ctx*/) {}

}  // namespace longhaul::scene
