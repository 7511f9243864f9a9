#pragma once

// What the close and the far vehicle have in common: finding their spawner and their tap
// button, the band of the road they live in, and the fixed turn of their wheels.

namespace longhaul::engine {
class Button;
class Component;
class GameObject;
}  // namespace longhaul::engine

namespace longhaul::roadside {

class CloudSpawner;

namespace passing {

// The live spawner; an error naming the vehicle's component when there is none.
CloudSpawner& LiveSpawner(const engine::Component& vehicle);
// The first button in the vehicle's object or its descendants; an error when there is none.
engine::Button& TapButton(const engine::Component& vehicle);
// A vehicle lives while its world x is strictly between -1000 and 2500; a position that is not
// a number is outside, so a broken vehicle still frees its lane.
bool HasLeftTheRoad(const engine::GameObject& object);
// Degrees a wheel turns about z in one frame: fixed by the car's speed when the vehicle came.
float WheelTurn(float startSpeed, float dt);

}  // namespace passing
}  // namespace longhaul::roadside
