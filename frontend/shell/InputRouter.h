#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/view/ArtContext.h"
#include "frontend/view/SceneView.h"

namespace longhaul::host {
class GameHost;
}
namespace longhaul::engine {
class GameObject;
class Scene;
}  // namespace longhaul::engine

namespace longhaul::frontend {

// Turns a player's pointers and held keys into the game's input. A pointer that goes down on an
// object is a pointer down on it (so holding a pedal holds it, and several fingers hold several
// things); lifted over the same control it is a click, or a flip of a toggle; on a slider it
// drags. Each finger, the mouse and each held key is a pointer of its own.
class InputRouter {
 public:
  using Log = std::function<void(const std::string&)>;

  InputRouter(host::GameHost& host, Effects& effects, Log log);

  void PointerDown(long long pointer, Point at, const SceneView& view);
  void PointerMove(long long pointer, Point at, const SceneView& view);
  void PointerUp(long long pointer, Point at, const SceneView& view);
  // Where the mouse is, for the hover look of the controls.
  void Hover(std::optional<Point> at, const SceneView& view);

  // A key that holds the object with this visual key as a pointer would ("pedal-gas"), as long
  // as a pointer could reach it there: not on another tab, not under a dialog.
  void HoldKey(std::string_view visualKey, bool down, const SceneView& view);
  // Lifts every pointer and key: the window lost the keyboard or the mouse left it.
  void ReleaseAll();
  // The pointer stays down, but its lift will not tap what it is on (a long press that showed
  // a tooltip instead).
  void CancelTap(long long pointer);

  // Clicks or flips the control with this visual key, as a player's tap would.
  bool Press(std::string_view visualKey);
  // Presses the topmost drawn close button (Esc); false when no panel offers one.
  bool PressTopmostClose(const SceneView& view);

  const Interaction& interaction() const { return interaction_; }

  // Whether the window shows this button as waiting (an advert placement that fills again in a
  // few minutes): drawn greyed, it takes no tap either.
  std::function<bool(const engine::GameObject&)> waiting;

 private:
  struct Held {
    int hostPointer = -1;                  // -1: the pointer went down on a control of the window
    const engine::GameObject* object = nullptr;   // compared, never followed: it may be gone
    const engine::GameObject* control = nullptr;  // the button, toggle or slider it works
    std::weak_ptr<void> controlAlive;             // the control is followed only while this lasts
    std::function<void()> action;
    Box controlBox;
    Box partBox;  // what the pointer went down on, inside or beside the control
    bool slider = false;
  };
  engine::GameObject* Find(std::string_view visualKey) const;
  void Guard(const std::function<void()>& call);
  void Rebuild();

  host::GameHost& host_;
  Effects& effects_;
  Log log_;
  std::map<long long, Held> pointers_;
  std::map<std::string, std::pair<int, int>> keys_;  // visual key -> (holders, host pointer)
  std::map<std::string, const engine::GameObject*> keyObjects_;
  Interaction interaction_;
};

}  // namespace longhaul::frontend
