#pragma once

#include "scene/Content.h"

namespace longhaul::engine {
class Engine;
class Scene;
}  // namespace longhaul::engine

namespace longhaul::scene {

struct SceneOptions {
  // The F3 panel's cheats and raw readouts, for the game's developers (--debug); never in a
  // player's game.
  bool developerTools = false;
};

// Builds scene 0, the whole game: every canvas, component, wiring and binding.
void BuildSceneZero(engine::Scene& scene, const Content& content, SceneOptions options = {});

// Registers scene 0 with the engine; the content stays shared with every reload.
void RegisterScenes(engine::Engine& engine, const Content& content, SceneOptions options = {});

// The content file a host uses when none is named: LONGHAUL_CONTENT if set, else the copy
// installed beside the binary's share folder, else the source tree's data/content.json.
std::string DefaultContentPath();

}  // namespace longhaul::scene
