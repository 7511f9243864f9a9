/*
 * Hit-tests pointers and held keys against the drawn scene and passes them to the host as pointer
 * presses, clicks, toggle flips and slider values. A press leaves a record in pointers_, which
 * later moves and the lift look up by pointer id; an id without a record is ignored. Keys keep a
 * holder count in keys_ and the object they press in keyObjects_. Rebuild derives the pressed look
 * from these maps, so it has to follow a change to the objects they hold.
 */
#include "frontend/shell/InputRouter.h"

#include <exception>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "engine/VisualKeys.h"
#include "frontend/view/WidgetArt.h"
#include "host/GameHost.h"

namespace longhaul::frontend {

namespace {

// The control a pointer on this object works: the object itself or the nearest parent that is
// a button, toggle or slider.
const engine::GameObject* ControlOf(const engine::GameObject* object) {
  for (const engine::GameObject* o = object; o != nullptr; o = o->parent())
    if (o->GetComponent<engine::Button>() || o->GetComponent<engine::Toggle>() || o->GetComponent<engine::Slider>())
      return o;
  return nullptr;
}

}  // namespace

InputRouter::InputRouter(host::GameHost& host, Effects& effects, Log log)
    : host_(host), effects_(effects), log_(std::move(log)) {}

// Logs a std::exception thrown by the call and carries on, so the router's own bookkeeping after
// the call still runs. Other exception types pass through.
void InputRouter::Guard(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    if (log_) log_(std::string("Input was not delivered: ") + e.what());
  }
}

// Built from scratch rather than by removing one object: when two fingers hold the same pedal and
// one lifts, the other's record puts the pedal back in the set.
void InputRouter::Rebuild() {
  interaction_.pressed.clear();
  for (const auto& [id, held] : pointers_) {
    if (held.object) interaction_.pressed.insert(held.object);
    if (held.control) interaction_.pressed.insert(held.control);
  }
  for (const auto& [key, object] : keyObjects_) interaction_.pressed.insert(object);
}

void InputRouter::PointerDown(long long pointer, Point at, const SceneView& view) {
  // An id that is still down is lifted first; overwriting its record would lose the host pointer
  // and leave it held in the host.
  if (pointers_.count(pointer)) PointerUp(pointer, at, view);
  const HitTarget* hit = view.HitAt(at);
  if (!hit || hit->blocker) return;
  Held held;
  // A target with an action belongs to the window, so the host hears nothing and hostPointer stays
  // -1. The action waits for the lift.
  if (hit->action) {
    held.action = hit->action;
    held.controlBox = hit->box;
    pointers_[pointer] = std::move(held);
    return;
  }
  const engine::GameObject* object = hit->object;
  held.object = object;
  held.control = ControlOf(object);
  if (held.control) {
    held.controlAlive = held.control->aliveToken();
    // The whole control's box decides the tap and scales a slider. When the view has no drawn box
    // for the control, the part that was hit stands in.
    held.controlBox = view.DrawnBox(held.control).value_or(hit->box);
    held.partBox = hit->box;
  }
  Guard([&] { held.hostPointer = host_.PointerDown(*object); });
  if (held.control) {
    if (auto* slider = held.control->GetComponent<engine::Slider>()) {
      held.slider = true;
      // A slider jumps to the pressed spot at once, without waiting for a move.
      const float value = WidgetArt::SliderValueAt(*slider, held.controlBox, at.x);
      Guard([&] { host_.Slider(*slider, value); });
    }
  }
  pointers_[pointer] = std::move(held);
  Rebuild();
}

void InputRouter::PointerMove(long long pointer, Point at, const SceneView&) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end() || !it->second.slider) return;
  Held& held = it->second;
  // The token is checked before the control is followed, since a scene load during the drag may
  // have destroyed it.
  if (held.controlAlive.expired()) return;
  if (auto* slider = held.control->GetComponent<engine::Slider>())
    Guard([&] { host_.Slider(*slider, WidgetArt::SliderValueAt(*slider, held.controlBox, at.x)); });
}

void InputRouter::PointerUp(long long pointer, Point at, const SceneView&) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  // The record is taken out of the map before anything is called, so a call that comes back into
  // the router finds this pointer already lifted.
  Held held = std::move(it->second);
  pointers_.erase(it);
  Rebuild();
  if (held.action) {
    if (held.controlBox.Contains(at)) held.action();
    return;
  }
  // The host pointer is released wherever the lift lands, even when no tap follows; otherwise a
  // pedal would stay held after the finger slid off it.
  if (held.hostPointer >= 0) Guard([&] { host_.PointerUp("", held.hostPointer); });
  // A lift on the part the finger went down on counts too: a vehicle's wheel lies outside the
  // body whose button it works.
  if (!held.control || held.slider || !(held.controlBox.Contains(at) || held.partBox.Contains(at))) return;
  // A control gone since the finger went down (the scene was loaded again) takes no tap.
  if (held.controlAlive.expired()) return;
  const engine::GameObject& control = *held.control;
  Guard([&] {
    if (auto* toggle = control.GetComponent<engine::Toggle>()) {
      if (toggle->interactable) effects_.Punch(&control, 0.06f);
      host_.Toggle(*toggle, !toggle->isOn());
    } else if (auto* button = control.GetComponent<engine::Button>()) {
      // This leaves the lambda before the punch and the click; the host pointer has already been
      // lifted above.
      if (waiting && waiting(control)) return;
      if (button->interactable) effects_.Punch(&control, 0.08f, at);
      host_.Click(*button);
    }
  });
}

void InputRouter::Hover(std::optional<Point> at, const SceneView& view) {
  // Cleared first, so that each early return below leaves no hover from the previous position.
  interaction_.hovered = nullptr;
  interaction_.mouse = at;
  interaction_.overControl = false;
  if (!at) return;
  const HitTarget* hit = view.HitAt(*at);
  if (!hit || hit->blocker) return;
  if (hit->action) {
    interaction_.overControl = true;
    return;
  }
  if (!hit->object) return;
  const engine::GameObject* control = ControlOf(hit->object);
  interaction_.hovered = control ? control : hit->object;
  // The pedals react to the pointer itself; a plain label or picture does not.
  interaction_.overControl = control != nullptr || hit->object->visual == visual::kGasPedal ||
                             hit->object->visual == visual::kBrakePedal;
}

engine::GameObject* InputRouter::Find(std::string_view visualKey) const {
  engine::Scene* scene = host_.scene();
  if (!scene || host_.finished()) return nullptr;
  for (engine::GameObject* o : scene->Objects())
    if (o->visual == visualKey && o->activeInHierarchy()) return o;
  return nullptr;
}

// Several keys may hold one object, and the count makes them act as one pointer. With two keys,
// the counts run 1, 2, 1, 0: the host gets a press at the first 1 and a lift at 0.
void InputRouter::HoldKey(std::string_view visualKey, bool down, const SceneView& view) {
  const std::string key(visualKey);
  // Plain references, not a structured binding: the lambdas below capture them, which clang
  // before 16 refuses for bindings.
  std::pair<int, int>& entry = keys_[key];
  int& holders = entry.first;
  int& hostPointer = entry.second;
  if (down) {
    if (holders++ > 0) return;
    engine::GameObject* object = Find(visualKey);
    // A new map entry starts as {0, 0}, and 0 would pass for a real host pointer at release. The
    // -1 stays if the object is missing or covered, while the holder count still rises to match
    // the coming key-up.
    hostPointer = -1;
    if (!object) return;
    const std::optional<Box> drawn = view.DrawnBox(object);
    // The centre of the drawn box stands for the whole object: if something else is on top there,
    // the key does not press it.
    const HitTarget* top = drawn ? view.HitAt({drawn->cx(), drawn->cy()}) : nullptr;
    if (!top || top->object != object) return;
    Guard([&] { hostPointer = host_.PointerDown(*object); });
    keyObjects_[key] = object;
  } else {
    // A key-up after ReleaseAll finds the count at 0 and must not take it below.
    if (holders == 0) return;
    if (--holders > 0) return;
    if (hostPointer >= 0) Guard([&] { host_.PointerUp("", hostPointer); });
    hostPointer = -1;
    keyObjects_.erase(key);
  }
  Rebuild();
}

// Lifts the host pointers directly instead of through PointerUp, so no click, flip or window
// action fires.
void InputRouter::ReleaseAll() {
  for (auto& entry : keys_) {
    std::pair<int, int>& state = entry.second;
    if (state.first > 0 && state.second >= 0) Guard([&] { host_.PointerUp("", state.second); });
    state = {0, -1};
  }
  keyObjects_.clear();
  for (auto& entry : pointers_) {
    const Held& held = entry.second;
    if (held.hostPointer >= 0) Guard([&] { host_.PointerUp("", held.hostPointer); });
  }
  pointers_.clear();
  Rebuild();
}

void InputRouter::CancelTap(long long pointer) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  // The record itself stays, because hostPointer is still needed to release the host when the
  // finger lifts.
  it->second.action = nullptr;
  it->second.control = nullptr;
  it->second.slider = false;
  Rebuild();
}

// True means a toggle or button was found, not that the host accepted the press, as Guard absorbs
// its exceptions.
bool InputRouter::Press(std::string_view visualKey) {
  engine::GameObject* object = Find(visualKey);
  if (!object) return false;
  if (auto* toggle = object->GetComponent<engine::Toggle>()) {
    Guard([&] { host_.Toggle(*toggle, !toggle->isOn()); });
    return true;
  }
  if (auto* button = object->GetComponent<engine::Button>()) {
    Guard([&] { host_.Click(*button); });
    return true;
  }
  return false;
}

bool InputRouter::PressTopmostClose(const SceneView& view) {
  const auto& hits = view.hits();
  // Walks from the end of the list, where the topmost targets are, so a dialog's own close button
  // is met before its modal entry.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    if (it->modal) return false;  // the dialog on top offers no close button
    if (!it->object || it->object->visual != visual::kCloseButton) continue;
    if (auto* button = it->object->GetComponent<engine::Button>()) Guard([&] { host_.Click(*button); });
    return true;
  }
  return false;
}

}  // namespace longhaul::frontend

