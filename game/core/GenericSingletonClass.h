#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Template.h"

namespace longhaul::core {

// Base for a component of which one instance may exist. Kept for scenes that want it; no
// component of the game derives from it.
//
// The engine stand-in has no objects that outlive a scene load, so the instance lives as long
// as its scene; Instance() finds or makes a new one in the next scene.
template <class T>
class GenericSingletonClass : public engine::Component {
 public:
  static T* Instance() {
    if (instance_ && !alive_.expired()) return instance_;
    instance_ = nullptr;
    auto& eng = engine::Engine::Current();
    if (engine::Scene* scene = eng.scene()) {
      for (engine::GameObject* o : scene->Objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (T* t = o->GetComponent<T>()) return Store(t);
      }
      // Made through Instantiate so the engine wakes it (and then starts and updates it) like
      // any other component; its wake stores it in the slot.
      T* created = nullptr;
      const engine::Template make{std::string(T::kTypeName),
                                  [&created](engine::GameObject& o) { created = &o.AddComponent<T>(); }};
      eng.Instantiate(make, {});
      if (!instance_ || alive_.expired()) Store(created);
      return instance_;
    }
    return nullptr;
  }

  void Awake() override {
    if (instance_ && !alive_.expired() && instance_ != this) {
      engine().Destroy(gameObject());
      return;
    }
    Store(static_cast<T*>(this));
  }

 private:
  static T* Store(T* t) {
    instance_ = t;
    alive_ = t->aliveToken();
    return t;
  }
  static inline T* instance_ = nullptr;
  static inline std::weak_ptr<void> alive_;
};

}  // namespace longhaul::core
