#include "scene/voyage/VoyageBuilder.h"

#include "scene/SceneContext.h"

namespace longhaul::scene {

void BuildVoyage(SceneContext& /*ctx*/) {}

}  // namespace longhaul::scene
