#pragma once

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "scene/Content.h"

namespace longhaul::scene {

// What each part of scene 0 is built into. The top-level objects come in this scene order;
// the persistence object is first so its components wake before any other.
struct SceneContext {
  engine::Scene& scene;
  const Content& content;
  engine::GameObject& persistenceRoot;  // "Persistence"
  engine::GameObject& systemRoot;       // "System": state machine and event hub
  engine::GameObject& roadCanvas;       // "Road"
  engine::GameObject& voyageCanvas;     // "Voyage"
  engine::GameObject& clickerCanvas;    // "Clicker"
  engine::GameObject& overlay;          // "Overlay": panels and dialogs drawn above every canvas
};

}  // namespace longhaul::scene
