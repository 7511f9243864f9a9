#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Types.h"

namespace longhaul::engine {

class Scene;

// A node of the scene tree. Transforms are translations plus Euler angles and scale; the world
// position is the sum of the local positions up the tree (the canvases do not rotate).
class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  std::string tag;
  // What the object looks like in a window ("car", "road", "cloud", "ship", "thruster", ...):
  // set by the scene, read by the front end, which never guesses from object names. The keys
  // the builders may set and the front end draws are listed in engine/VisualKeys.h.
  std::string visual;

  bool activeSelf() const { return active_; }
  // Kept up to date on every activation and move, so reading it costs no walk up the parents.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Deactivating runs OnDisable of the components that were active in the hierarchy.
  void SetActive(bool value);

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* FindChild(std::string_view childName) const;
  // Creates a child. A name already taken among the siblings gets a "#2", "#3", ... suffix.
  GameObject& AddChild(std::string childName);
  // Moves this object under another parent (nullptr: the scene root). With worldPositionStays
  // false the local position is kept, so it becomes the position inside the new parent.
  void SetParent(GameObject* newParent, bool worldPositionStays);

  // Moves this object to position `index` among its siblings (clamped to the last place). Scene
  // order is drawing order, so this is how an area puts its objects behind another's.
  void SetSiblingIndex(std::size_t index);
  std::size_t GetSiblingIndex() const;

  Vector3 localPosition;
  Vector3 localEulerAngles;
  Vector3 localScale{1, 1, 1};
  std::optional<Rect> rect;  // in local coordinates

  Vector3 position() const;
  void SetPosition(Vector3 world);
  void Translate(Vector3 worldDelta) { localPosition = localPosition + worldDelta; }
  void Rotate(Vector3 eulerDegrees) { localEulerAngles = localEulerAngles + eulerDegrees; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      Component& component = *c;
      if constexpr (std::is_final_v<T>) {
        // Nothing derives from a final class, so the exact type decides: a compare, where a cast
        // walks the class tree for every component it passes.
        if (typeid(component) == typeid(T)) return static_cast<T*>(&component);
      } else if (auto* t = dynamic_cast<T*>(&component)) {
        return t;
      }
    }
    return nullptr;
  }
  // The first T on this object or its descendants, depth first in scene order.
  template <class T>
  T* GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Slash path from the scene root, e.g. "Road/Pedals/GasPedal".
  std::string Path() const;
  Scene& scene() const { return *scene_; }
  bool destroyed() const { return destroyed_; }
  // Expires once the object has been destroyed: a front end that holds on to an object across
  // frames (a finger that went down on it) asks this before it follows the pointer.
  std::weak_ptr<void> aliveToken() const { return alive_; }

 private:
  friend class Scene;
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  std::string UniqueChildName(std::string wanted) const;
  // Recomputes activeInHierarchy for this object and everything below it.
  void RefreshActiveInHierarchy();

  Scene* scene_;
  std::string name_;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace longhaul::engine
