#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace longhaul::engine {

class Button;
class Engine;
class Slider;
class Toggle;

// One loaded scene: its object tree and the record of what the scene wired into which
// component. That record is what makes "Type.field" and "Type.Method" addresses work without
// any code in the components.
class Scene {
 public:
  struct Binding {
    enum class Kind { Field, Control };
    Kind kind;
    Component* owner;
    std::string member;  // "moneyText", "carMovements[2]", "AddMoney"
    GameObject* target;
  };

  Scene(Engine& engine, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Engine& engine() const { return *engine_; }
  int buildIndex() const { return buildIndex_; }
  // Different for every scene loaded in this process, even one built where an unloaded scene
  // lived: a front end that remembers things about objects knows when to forget them all.
  std::uint64_t serial() const { return serial_; }

  // Creates an object under parent, or at the top of the scene when parent is null.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // The invisible node above the top-level objects.
  GameObject& root() { return *root_; }
  // Every object in scene order (depth first, parents before children).
  std::vector<GameObject*> Objects() const;
  // The same order, kept between changes of the tree. Valid until the tree next changes, so
  // nothing that may run a hook can walk it.
  const std::vector<GameObject*>& CachedOrder() const;
  // Counts every change of the tree's shape: an object created, moved, reordered or destroyed,
  // a component added or woken. What is derived from the tree is kept until it moves on.
  std::uint64_t treeVersion() const { return treeVersion_; }
  // Counts the times an object has become active in the hierarchy (not its creation).
  std::uint64_t activations() const { return activations_; }
  GameObject* FindWithTag(std::string_view tag) const;
  GameObject* FindByPath(std::string_view path) const;
  std::vector<GameObject*> FindAllByName(std::string_view name) const;

  // Records that the scene put target into owner's public field and returns target's address,
  // so a wiring line reads `car.speedText = scene.Wire(car, "speedText", label);`.
  template <class T>
  T* Wire(Component& owner, std::string_view field, T& target) {
    RecordField(owner, field, ObjectOf(target));
    return &target;
  }
  void RecordField(Component& owner, std::string_view field, GameObject& target);

  // Binds a control's click or value change to a public method of owner.
  void BindClick(Button& button, Component& owner, std::string_view method,
                 std::function<void()> call);
  void BindToggle(Toggle& toggle, Component& owner, std::string_view method,
                  std::function<void(bool)> call);
  void BindSlider(Slider& slider, Component& owner, std::string_view method,
                  std::function<void(float)> call);

  const std::vector<Binding>& bindings() const { return bindings_; }

 private:
  friend class Engine;
  static GameObject& ObjectOf(GameObject& o) { return o; }
  static GameObject& ObjectOf(Component& c) { return c.gameObject(); }
  void RecordControl(Component& owner, std::string_view method, GameObject& control);
  void ForgetBindingsOf(const std::vector<GameObject*>& gone);
  void TreeChanged();

  friend class GameObject;
  Engine* engine_;
  int buildIndex_;
  std::uint64_t serial_;
  bool live_ = false;  // the wake round has run: components added from now on wake at once
  int building_ = 0;   // templates being built, whose components wake when the template is done
  std::unique_ptr<GameObject> root_;
  std::vector<Binding> bindings_;
  std::uint64_t treeVersion_ = 0;
  std::uint64_t activations_ = 0;
  mutable std::vector<GameObject*> order_;
  mutable std::uint64_t orderVersion_ = ~std::uint64_t{0};
};

}  // namespace longhaul::engine
