#pragma once

// The builders of scene 0, one per area. Each creates its objects and components inside the
// SceneContext, wires their fields and binds their controls. Content faults throw ContentError.

namespace longhaul::scene {

struct SceneContext;

void BuildSystemObjects(SceneContext& ctx);       // SystemObjects.cpp
void BuildPersistenceObjects(SceneContext& ctx);  // PersistenceObjects.cpp
void BuildRoadCanvas(SceneContext& ctx);          // RoadCanvas.cpp
void BuildRoadside(SceneContext& ctx);            // RoadsideObjects.cpp

}  // namespace longhaul::scene
