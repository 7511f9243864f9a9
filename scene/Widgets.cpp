/*
 * Creates the scene's visible objects in one call each. Place makes an object under its parent and
 * sets position and rectangle; Label and Picture add a component to the object it returns, and
 * ButtonWithCaption builds on Label in turn. The functions keep no state and return references,
 * through which callers set further fields.
 */
#include "scene/Widgets.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Text.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

engine::GameObject& Place(engine::Scene& scene, engine::GameObject& parent, std::string name,
                          engine::Vector3 position, engine::Rect rect) {
  engine::GameObject& object = scene.CreateObject(std::move(name), &parent);
  object.localPosition = position;
  object.rect = rect;
  return object;
}

// The order is xMin, xMax, yMin, yMax, so Box(90, 60) gives {-90, 90, -60, 60}.
engine::Rect Box(float halfWidth, float halfHeight) { return {-halfWidth, halfWidth, -halfHeight, halfHeight}; }

engine::Rect CanvasRect() { return {0, engine::kCanvasWidth, 0, engine::kCanvasHeight}; }
engine::Vector3 CanvasCentre() { return {engine::kCanvasWidth / 2, engine::kCanvasHeight / 2, 0}; }
// Reaches half the canvas to each side of its object, so it covers the canvas only when that
// object stands at CanvasCentre.
engine::Rect CanvasCover() { return Box(engine::kCanvasWidth / 2, engine::kCanvasHeight / 2); }

engine::Text& Label(engine::Scene& scene, engine::GameObject& parent, std::string name,
                    engine::Vector3 position, engine::Rect rect, std::string text, int fontSize) {
  auto& label = Place(scene, parent, std::move(name), position, rect).AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  return label;
}

engine::Image& Picture(engine::Scene& scene, engine::GameObject& parent, std::string name,
                       engine::Vector3 position, engine::Rect rect, engine::Color color) {
  auto& image = Place(scene, parent, std::move(name), position, rect).AddComponent<engine::Image>();
  image.color = color;
  return image;
}

engine::Button& ButtonWithCaption(engine::Scene& scene, engine::GameObject& parent, std::string name,
                                  engine::Vector3 position, engine::Rect rect, std::string caption,
                                  int fontSize) {
  engine::Text& label = Label(scene, parent, std::move(name), position, rect, std::move(caption), fontSize);
  // The button joins the label's own object, so a caller can get the caption back by asking the
  // button's object for its Text component.
  return label.gameObject().AddComponent<engine::Button>();
}

engine::FeedbackPlayer& Feedback(engine::Scene& scene, engine::GameObject& parent, std::string name,
                                 std::string_view effect) {
  // Does without Place, as there is no position or rectangle to set; the object keeps those it was
  // created with.
  auto& player = scene.CreateObject(std::move(name), &parent).AddComponent<engine::FeedbackPlayer>();
  player.effect = effect;
  return player;
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
