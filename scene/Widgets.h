#pragma once

#include <string>
#include <string_view>

#include "engine/Types.h"

namespace longhaul::engine {
class Button;
class FeedbackPlayer;
class GameObject;
class Image;
class Scene;
class Text;
}  // namespace longhaul::engine

// Small builders for the scene's visible objects, shared by every area of scene 0. An object is
// placed by its position inside its parent; its rectangle is in its own local coordinates.
namespace longhaul::scene {

engine::GameObject& Place(engine::Scene& scene, engine::GameObject& parent, std::string name,
                          engine::Vector3 position, engine::Rect rect);
// A rectangle centred on the object's position.
engine::Rect Box(float halfWidth, float halfHeight);
// The whole canvas, as a canvas's own rectangle from its corner, and the middle of it with a box
// about it that covers it (a backdrop, a dim).
engine::Rect CanvasRect();
engine::Vector3 CanvasCentre();
engine::Rect CanvasCover();
engine::Text& Label(engine::Scene& scene, engine::GameObject& parent, std::string name,
                    engine::Vector3 position, engine::Rect rect, std::string text, int fontSize = 40);
engine::Image& Picture(engine::Scene& scene, engine::GameObject& parent, std::string name,
                       engine::Vector3 position, engine::Rect rect, engine::Color color);
// A label that is also a button, its caption drawn on it.
engine::Button& ButtonWithCaption(engine::Scene& scene, engine::GameObject& parent, std::string name,
                                  engine::Vector3 position, engine::Rect rect, std::string caption,
                                  int fontSize = 36);
engine::FeedbackPlayer& Feedback(engine::Scene& scene, engine::GameObject& parent, std::string name,
                                 std::string_view effect);

}  // namespace longhaul::scene
