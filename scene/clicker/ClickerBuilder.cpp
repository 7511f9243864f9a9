#include "scene/clicker/ClickerBuilder.h"

#include "scene/SceneContext.h"

namespace longhaul::scene {

void BuildClicker(SceneContext& /*ctx*/) {}

}  // namespace longhaul::scene
