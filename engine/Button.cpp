/*
 * Forwards a press to onClick through the engine's guard, if the button is interactable and its
 * object active.
 */
#include "engine/Button.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace longhaul::engine {

void Button::Press() {
  if (!interactable || !gameObject().activeInHierarchy()) return;
  engine().GuardLazily([this] { return "click on " + gameObject().Path(); }, [this] { onClick.Invoke(); });
}

}  // namespace longhaul::engine
