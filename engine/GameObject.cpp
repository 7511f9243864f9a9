/*
 * Keeps the object tree of a scene, in which each parent owns its children. Three things must stay
 * in step when an object moves: the owning children_ lists, the parent_ pointers, and
 * activeInHierarchy_, which caches whether an object and all its ancestors are active. Changes to
 * the tree or its components are reported through TreeChanged, so the engine rebuilds its lists,
 * while objects becoming active are counted in activations_, which prompts its next start round to
 * look again.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace longhaul::engine {

// Works only once Attach has set gameObject_, so not in a component's constructor.
Engine& Component::engine() const { return gameObject_->scene().engine(); }

void Component::ThrowNotWired(std::string_view fieldName) const {
  throw std::logic_error(std::string(TypeName()) + "." + std::string(fieldName) + " is not wired");
}

void Component::ThrowNotInScene(std::string_view what) const {
  throw std::logic_error(std::string(TypeName()) + " needs a " + std::string(what) + " in the scene");
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

// Works downwards, since each flag is derived from the parent's flag, which must already be right.
// If a parent is switched off above a child that was off already, the parent's flag changes, the
// child's does not, and everything below the child is skipped.
void GameObject::RefreshActiveInHierarchy() {
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    const bool active = o->active_ && (o->parent_ == nullptr || o->parent_->activeInHierarchy_);
    // Below an object whose flag did not change nothing changes either.
    if (active == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = active;
    if (active) ++scene_->activations_;
    for (const auto& child : o->children_) stack.push_back(child.get());
  }
}

void GameObject::SetActive(bool value) {
  if (active_ == value) return;
  const bool wasActive = activeInHierarchy();
  active_ = value;
  RefreshActiveInHierarchy();
  // Switching on runs no hook here. Under an inactive parent, switching off only records the
  // choice, since nothing was active to be told.
  if (!wasActive || value) return;
  // Everything below that was active is now inactive: tell its components, parents first.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // A child switched off by itself was inactive before this call, so its branch is not told
    // again. The object itself is exempt because its own flag has just been cleared.
    if (o != this && !o->active_) continue;
    for (const auto& c : o->components_)
      if (c->awoken_) scene_->engine().Guard(*c, "OnDisable", [&] { c->OnDisable(); });
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (const auto& c : children_)
    if (c->name_ == childName) return c.get();
  return nullptr;
}

// Keeps sibling names distinct: with "Car" and "Car#2" present, another "Car" becomes "Car#3".
std::string GameObject::UniqueChildName(std::string wanted) const {
  if (!FindChild(wanted)) return wanted;
  for (int k = 2;; ++k) {
    std::string candidate = wanted + "#" + std::to_string(k);
    if (!FindChild(candidate)) return candidate;
  }
}

GameObject& GameObject::AddChild(std::string childName) {
  auto child = std::make_unique<GameObject>(*scene_, UniqueChildName(std::move(childName)));
  child->parent_ = this;
  child->activeInHierarchy_ = activeInHierarchy_;
  children_.push_back(std::move(child));
  scene_->TreeChanged();
  return *children_.back();
}

// A null parent means the scene root, and the root itself cannot be moved.
void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == nullptr) newParent = &scene_->root();
  if (newParent == parent_ || parent_ == nullptr) return;
  for (const GameObject* o = newParent; o != nullptr; o = o->parent_)
    if (o == this) return;  // an object cannot become its own descendant
  // Read before the move, while the old parent still counts. With a parent at 10 and a local
  // offset of 5, the world position is 15; under a new parent at 12 the offset becomes 3, or stays
  // 5 if the world position need not be kept.
  const Vector3 world = position();
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<GameObject>& p) { return p.get() == this; });
  // Holds ownership between the two lists; erasing the entry without this would delete the object.
  std::unique_ptr<GameObject> self = std::move(*it);
  siblings.erase(it);
  name_ = newParent->UniqueChildName(name_);
  parent_ = newParent;
  newParent->children_.push_back(std::move(self));
  RefreshActiveInHierarchy();
  scene_->TreeChanged();
  if (worldPositionStays) localPosition = world - (parent_ ? parent_->position() : Vector3{});
}

std::size_t GameObject::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  return 0;
}

// The index is the final place, counted with the object taken out: moving A to 1 in A, B, C gives
// B, A, C. Too large an index means the last place.
void GameObject::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const std::size_t from = GetSiblingIndex();
  index = std::min(index, siblings.size() - 1);
  std::unique_ptr<GameObject> self = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
  scene_->TreeChanged();
}

Vector3 GameObject::position() const {
  Vector3 p = localPosition;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) p = p + o->localPosition;
  return p;
}

void GameObject::SetPosition(Vector3 world) {
  localPosition = world - (parent_ ? parent_->position() : Vector3{});
}

// The root's name is left out, so a Wheel below a Car directly under the root gives "Car/Wheel".
std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* o = parent_; o != nullptr && o->parent_ != nullptr; o = o->parent_)
    path = o->name_ + "/" + path;
  return path;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // Set first, because Awake may reach the object and the engine through it.
  component->gameObject_ = this;
  components_.push_back(std::move(component));
  scene_->TreeChanged();
  // A component added to a running scene wakes as it is added, as one made with the scene did.
  if (scene_->live_ && scene_->building_ == 0 && !destroyed_) {
    Component* c = components_.back().get();
    c->awoken_ = true;
    scene_->engine().Guard(*c, "Awake", [c] { c->Awake(); });
  }
}

}  // namespace longhaul::engine
