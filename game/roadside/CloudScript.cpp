#include "game/roadside/CloudScript.h"

#include <stdexcept>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/roadside/CloudSpawner.h"

namespace longhaul::roadside {

void CloudScript::Awake() { SetEvents(); }

void CloudScript::SetEvents() {
  engine::Button* button = gameObject().GetComponent<engine::Button>();
  if (button == nullptr) throw std::logic_error("CloudScript on " + gameObject().Path() + " needs a button on its object");
  button->onClick.AddListener([this, button] {
    // Removal waits for the end of the frame; a second tap in the same frame must not pay
    // again, so the cloud stops taking taps at once.
    button->interactable = false;
    engine().Destroy(gameObject());
  });
}

void CloudScript::Update() {
  const float dt = engine().time().deltaTime;
  gameObject().Translate(engine::Vector3{-1, 0, 0} * dt * (CloudSpawner::CarSpeed() + kDrift));
  CheckPos();
  xpos = gameObject().position().x;
}

void CloudScript::CheckPos() {
  // A cloud lives while it is right of the edge; a position that is not a number is not.
  if (!(gameObject().position().x > kLeftEdge)) engine().Destroy(gameObject());
}

}  // namespace longhaul::roadside
