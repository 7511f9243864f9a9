/*
 * Creates and finds the objects of a scene and records what is wired to which component.
 * TreeChanged moves the version on, and the next CachedOrder call rebuilds the list that Objects,
 * FindWithTag and FindAllByName share, while FindByPath goes down the tree by child names. The
 * Bind methods add the listener and then record the control; ForgetBindingsOf drops such records
 * again.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/Button.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"

namespace longhaul::engine {

namespace {
// Atomic, so scenes built on different threads still get different serials.
std::atomic<std::uint64_t> g_nextSerial{1};
}

Scene::Scene(Engine& engine, int buildIndex)
    : engine_(&engine), buildIndex_(buildIndex), serial_(g_nextSerial++), root_(std::make_unique<GameObject>(*this, "")) {}

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  return (parent ? *parent : *root_).AddChild(std::move(name));
}

void Scene::TreeChanged() { ++treeVersion_; }

// Returns a copy, so the list itself survives a tree change during a walk; its pointers last only
// as long as their objects.
std::vector<GameObject*> Scene::Objects() const { return CachedOrder(); }

const std::vector<GameObject*>& Scene::CachedOrder() const {
  // orderVersion_ starts at the largest value and treeVersion_ at 0, so the first call builds the
  // list.
  if (orderVersion_ == treeVersion_) return order_;
  std::vector<GameObject*>& out = order_;
  out.clear();
  std::vector<GameObject*> stack;
  // Children are pushed last to first so that the first is popped first: with A (holding A1, A2)
  // and B at the top, the order is A, A1, A2, B.
  for (auto it = root_->children().rbegin(); it != root_->children().rend(); ++it)
    stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
      stack.push_back(it->get());
  }
  orderVersion_ = treeVersion_;
  return out;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (GameObject* o : CachedOrder())
    if (o->tag == tag && o->activeInHierarchy() && !o->destroyed()) return o;
  return nullptr;
}

GameObject* Scene::FindByPath(std::string_view path) const {
  GameObject* node = root_.get();
  while (node != nullptr && !path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    node = node->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path never leaves the root, which is reported as not found; "Road/" gives the same
  // object as "Road".
  return node == root_.get() ? nullptr : node;
}

std::vector<GameObject*> Scene::FindAllByName(std::string_view name) const {
  std::vector<GameObject*> out;
  for (GameObject* o : CachedOrder())
    if (o->name() == name) out.push_back(o);
  return out;
}

void Scene::RecordField(Component& owner, std::string_view field, GameObject& target) {
  bindings_.push_back({Binding::Kind::Field, &owner, std::string(field), &target});
}

void Scene::RecordControl(Component& owner, std::string_view method, GameObject& control) {
  bindings_.push_back({Binding::Kind::Control, &owner, std::string(method), &control});
}

void Scene::BindClick(Button& button, Component& owner, std::string_view method,
                      std::function<void()> call) {
  button.onClick.AddListener(std::move(call));
  RecordControl(owner, method, button.gameObject());
}

void Scene::BindToggle(Toggle& toggle, Component& owner, std::string_view method,
                       std::function<void(bool)> call) {
  toggle.onValueChanged.AddListener(std::move(call));
  RecordControl(owner, method, toggle.gameObject());
}

void Scene::BindSlider(Slider& slider, Component& owner, std::string_view method,
                       std::function<void(float)> call) {
  slider.onValueChanged.AddListener(std::move(call));
  RecordControl(owner, method, slider.gameObject());
}

// Call this while the objects in gone still exist, since each owner is asked for its object.
void Scene::ForgetBindingsOf(const std::vector<GameObject*>& gone) {
  auto isGone = [&](const GameObject* o) {
    return std::find(gone.begin(), gone.end(), o) != gone.end();
  };
  std::erase_if(bindings_, [&](const Binding& b) {
    return isGone(b.target) || isGone(&b.owner->gameObject());
  });
}

}  // namespace longhaul::engine
