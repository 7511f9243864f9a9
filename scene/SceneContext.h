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

  // Scene order is drawing order. The road builder records the objects that the layers of the
  // road are drawn after, so an area that puts its objects behind the road, behind the car or
  // in front of it names the layer, not an object name that a rename could silently break.
  struct RoadLayers {
    engine::GameObject* backdrop = nullptr;  // sky and hills: behind the road comes after it
    engine::GameObject* road = nullptr;      // the road strips: behind the car comes after them
    engine::GameObject* car = nullptr;       // in front of the car comes after it
  } roadLayers;

  // The developer's buttons (fuel, a push, money, research points) and raw readouts on the F3
  // panel; a player's build has only the frame times there.
  bool developerTools = false;
};

// Moves object to just after layer among its siblings (they share a parent), so it is drawn
// above the layer and below whatever the layer's area built after it. Throws ContentError
// naming the layer when the road has not recorded it.
void DrawAfter(engine::GameObject& object, engine::GameObject* layer, const char* layerName);

}  // namespace longhaul::scene
