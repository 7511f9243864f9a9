#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

namespace longhaul::engine {

class Engine;
class GameObject;

// Base of every behaviour attached to a GameObject.
//
// Hooks, and when the engine calls them:
//  - Awake: once, when the object is created (for a scene, in the wake round after the whole
//    scene is built; for Instantiate, right after the template is built). Set the component's
//    own fields here; other components may not have woken yet.
//  - Start: once, before the component's first Update, on the first frame its object is active.
//    The whole scene exists and has woken.
//  - Update: once a frame while the object is active in the hierarchy.
//  - OnDisable: when an active object is deactivated or destroyed (including scene unload).
//  - OnDestroy: after OnDisable, when the object is destroyed. Do not touch other components
//    here: their objects may already be gone.
//  - OnApplicationPause / OnApplicationFocus / OnApplicationQuit: lifecycle of the app.
// An exception thrown by a hook ends only that call: the engine logs it and the frame goes on.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // The class name, used to address "Type.field" bindings and in log lines.
  virtual std::string_view TypeName() const = 0;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  // False for a class that keeps the empty Update above, which the frame then skips; declared
  // by LONGHAUL_COMPONENT.
  virtual bool UpdatesEachFrame() const { return true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Pointer notifications for the component's own object; the up goes to the object on which
  // the pointer went down.
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

  GameObject& gameObject() const { return *gameObject_; }
  Engine& engine() const;

  // Another component reached through its static slot (`instance`): one missing is a fault of
  // the scene too, named as "BalanceManager needs a LevelInfo in the scene".
  template <class T>
  T& InScene(T* instance) const {
    if (instance == nullptr) ThrowNotInScene(T::kTypeName);
    return *instance;
  }

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  // False once the component's object has been destroyed.
  std::weak_ptr<void> aliveToken() const { return alive_; }

 protected:
  // A field the scene forgot to wire is a fault of the scene: the error names the component
  // and the field ("CarManager.speedText is not wired") instead of a bare crash.
  template <class T>
  T& Wired(T* field, std::string_view fieldName) const {
    if (field == nullptr) ThrowNotWired(fieldName);
    return *field;
  }

 private:
  [[noreturn]] void ThrowNotWired(std::string_view fieldName) const;
  [[noreturn]] void ThrowNotInScene(std::string_view what) const;

  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

}  // namespace longhaul::engine

// Reads a wired field, naming it from the same token: LONGHAUL_WIRED(moneyText).text = ...
#define LONGHAUL_WIRED(field) Wired((field), #field)

// Declares the class name of a component for addressing and logs, and whether it (or a base
// below Component) has an Update of its own.
#define LONGHAUL_COMPONENT(ClassName)                                                             \
 public:                                                                                          \
  static constexpr std::string_view kTypeName = #ClassName;                                       \
  std::string_view TypeName() const override { return kTypeName; }                                \
  bool UpdatesEachFrame() const override {                                                        \
    return !std::is_same_v<decltype(&ClassName::Update), void (::longhaul::engine::Component::*)()>; \
  }
