#pragma once

namespace longhaul::scene {

struct SceneContext;

// Builds the loader (first component of the scene), settings panel and confirm dialog.
void BuildPersistenceObjects(SceneContext& ctx);

}  // namespace longhaul::scene
