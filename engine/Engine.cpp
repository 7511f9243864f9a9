/*
 * Runs one scene at a time for its engine: a registered builder fills the scene, its components
 * wake together, and Frame then drives them until the scene is torn down. A frame goes through
 * time, first starts, queued input, updates, due delays, destruction and finally a requested scene
 * load, so nothing is freed while the rounds over components are running. Destroy and LoadScene
 * only record a request that the end of the frame carries out. The component lists and the start
 * scan are cached against the scene's tree version, so code here that changes the tree has to
 * report it with TreeChanged. Alive tokens let input and delayed calls outlive their target
 * harmlessly: an expired token means the call is dropped.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"

namespace longhaul::engine {

namespace {
// Points to the engine constructed last; it goes back to null when that one is destroyed, not to
// an earlier engine.
Engine* g_current = nullptr;
}

Engine::Engine(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<SystemClock>()),
      ads_(std::make_unique<ScriptedAdService>(*this)) {
  g_current = this;
}

Engine::~Engine() {
  // The scene goes while Current() still answers, so destructors in it can reach the engine. This
  // does not pass through Unload; Shutdown is the call that runs the disable and destroy hooks.
  scene_.reset();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::RegisterScene(int buildIndex, SceneBuilder builder) {
  builders_[buildIndex] = std::move(builder);
}

// Only the latest request in a frame counts, as each overwrites the one before. A negative value
// stands for no request.
void Engine::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::LoadSceneNow(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end())
    throw std::out_of_range("no scene with build index " + std::to_string(buildIndex));
  // An unknown index has thrown by now, so it leaves the running scene untouched. A builder that
  // throws later leaves no scene at all.
  Unload();
  scene_ = std::make_unique<Scene>(*this, buildIndex);
  try {
    it->second(*scene_);
  } catch (...) {
    scene_.reset();
    throw;
  }
  WakeTree(scene_->root());
  scene_->live_ = true;
}

// Wakes parents before children and siblings in order: a root with children A and B, where A holds
// A1, wakes as root, A, A1, B. Inactive objects wake too. Collecting everything first keeps the
// walk unaffected by what an Awake adds to the tree.
void Engine::WakeTree(GameObject& object) {
  std::vector<Component*> toWake;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components_)
      if (!c->awoken_) toWake.push_back(c.get());
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (Component* c : toWake) {
    // Set before the call, so a component whose Awake throws still counts as awoken and gets its
    // later hooks.
    c->awoken_ = true;
    Guard(*c, "Awake", [c] { c->Awake(); });
  }
  // LiveComponents leaves out components that have not woken, so its lists must be rebuilt now
  // that these have.
  if (!toWake.empty()) object.scene().TreeChanged();
}

void Engine::Unload() {
  if (!scene_) return;
  pressed_.clear();
  live_.clear();
  unstarted_.clear();
  updating_.clear();
  // Forgetting the scene matters as well as clearing the lists: a new scene could be allocated at
  // the same address with the same version and pass for the cached one.
  liveScene_ = nullptr;
  startScanScene_ = nullptr;
  TearDown(scene_->Objects());
  // Cleared after the teardown because its hooks may still call Destroy, and those pointers would
  // dangle once the scene is freed.
  pendingDestroy_.clear();
  scene_.reset();
}

void Engine::TearDown(const std::vector<GameObject*>& objects) {
  // Every OnDisable runs before any OnDestroy, so a component that saves in OnDisable still sees
  // every other component going away with it alive.
  for (GameObject* o : objects)
    if (o->activeInHierarchy())
      for (const auto& c : o->components_)
        if (c->awoken_) Guard(*c, "OnDisable", [&] { c->OnDisable(); });
  for (GameObject* o : objects)
    for (const auto& c : o->components_)
      if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
  for (GameObject* o : objects) {
    // Marked only after all hooks have run. Resetting the tokens is what makes queued input and
    // delayed calls for these objects lapse.
    o->destroyed_ = true;
    o->alive_.reset();
    for (const auto& c : o->components_) c->alive_.reset();
  }
}

void Engine::Shutdown() { Unload(); }

const std::vector<Component*>& Engine::LiveComponents() {
  if (!scene_) {
    live_.clear();
    unstarted_.clear();
    updating_.clear();
    liveScene_ = nullptr;
    return live_;
  }
  // The lists include components on inactive objects, so activation alone does not rebuild them;
  // callers filter by activity themselves.
  if (liveScene_ == scene_.get() && liveVersion_ == scene_->treeVersion()) return live_;
  live_.clear();
  unstarted_.clear();
  updating_.clear();
  for (GameObject* o : scene_->CachedOrder()) {
    if (o->destroyed_) continue;
    for (const auto& c : o->components_) {
      if (!c->awoken_) continue;
      live_.push_back(c.get());
      if (!c->started_) unstarted_.push_back(c.get());
      if (c->UpdatesEachFrame()) updating_.push_back(c.get());
    }
  }
  liveScene_ = scene_.get();
  liveVersion_ = scene_->treeVersion();
  return live_;
}

void Engine::CollectActive(std::vector<Component*>& out) {
  out.clear();
  for (Component* c : LiveComponents())
    if (c->gameObject_->activeInHierarchy()) out.push_back(c);
}

void Engine::Frame(float deltaTime) {
  time_.deltaTime = deltaTime;
  time_.time += static_cast<double>(deltaTime);
  ++time_.frameCount;

  // Each round runs over the components that were live and active when it began, as a list
  // built afresh would hold; only the building is saved.
  LiveComponents();
  startRound_.clear();
  // With the same scene, tree version and activation count as at the last scan, nothing new can
  // have become ready to start, so the scan is skipped. The values are stored before the starts
  // run, so a change made by a Start brings a new scan next frame.
  if (scene_ && (startScanScene_ != scene_.get() || startScanVersion_ != liveVersion_ ||
                 startScanActivations_ != scene_->activations())) {
    startScanScene_ = scene_.get();
    startScanVersion_ = liveVersion_;
    startScanActivations_ = scene_->activations();
    for (Component* c : unstarted_)
      if (!c->started_ && c->gameObject_->activeInHierarchy()) startRound_.push_back(c);
  }
  for (Component* c : startRound_) {
    if (c->started_ || c->gameObject_->destroyed_) continue;
    c->started_ = true;
    Guard(*c, "Start", [c] { c->Start(); });
  }
  // A start may have changed the tree, and with it the lists.
  LiveComponents();
  if (!startRound_.empty()) std::erase_if(unstarted_, [](const Component* c) { return c->started_; });

  // Once a scene load is asked for, the outgoing scene does nothing more: whatever asked for it
  // may already have put the next scene's state in place, which the rest of this frame would
  // otherwise spend. Inputs wait for the next scene; the teardown below still runs every
  // disable hook.
  while (nextInput_ < inputs_.size() && pendingLoad_ < 0) {
    // Moved out and counted before it runs, since the call may queue more input and reallocate the
    // vector. If the first of three asks for a scene load, nextInput_ stays at 1 and the other two
    // wait, to be dropped then if their targets are gone.
    QueuedInput input = std::move(inputs_[nextInput_++]);
    if (!input.act) {
      Guard("input", input.call);
    } else if (!input.alive.expired()) {
      Guard("input", [&input] { input.act(*input.target); });
    }
  }
  if (nextInput_ == inputs_.size()) {
    inputs_.clear();
    nextInput_ = 0;
  }

  LiveComponents();
  updateRound_.clear();
  for (Component* c : updating_)
    if (c->gameObject_->activeInHierarchy()) updateRound_.push_back(c);
  for (Component* c : updateRound_) {
    if (pendingLoad_ >= 0) break;
    // Checked again for each component because an earlier Update may have deactivated its object.
    // One created after this frame's start round is not started yet, so its first Update waits.
    if (!c->started_ || c->gameObject_->destroyed_ || !c->gameObject_->activeInHierarchy()) continue;
    Guard(*c, "Update", [c] { c->Update(); });
  }

  if (pendingLoad_ < 0) RunDueDelays();

  // Teardown hooks may queue further objects, so this runs until the list is empty.
  while (!pendingDestroy_.empty()) {
    GameObject* o = pendingDestroy_.back();
    pendingDestroy_.pop_back();
    DestroyNow(*o);
  }
  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    // Cleared before loading, so a request made by an Awake in the new scene survives to the next
    // frame and a failed load is not repeated.
    pendingLoad_ = -1;
    try {
      LoadSceneNow(index);
    } catch (const std::exception& e) {
      log_.Write("Scene " + std::to_string(index) + " could not be loaded: " + e.what());
    }
  }
}

void Engine::QueueInput(const Component& target, std::function<void(GameObject&)> act) {
  inputs_.push_back({{}, std::move(act), &target.gameObject(), target.aliveToken()});
}

void Engine::QueueInput(const GameObject& target, std::function<void(GameObject&)> act) {
  // The scene's objects are the engine's own; a front end sees them read-only, and hands one
  // back here for its input.
  inputs_.push_back({{}, std::move(act), const_cast<GameObject*>(&target), target.aliveToken()});
}

void Engine::RunDueDelays() {
  std::vector<PendingDelay> due;
  for (auto it = delays_.begin(); it != delays_.end();) {
    if (it->due <= time_.time) {
      // Due calls are taken out before any runs, so a call may schedule another without disturbing
      // this loop; even a zero wait then falls to a later frame.
      due.push_back(std::move(*it));
      it = delays_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const PendingDelay& a, const PendingDelay& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& d : due)
    if (!d.owner.expired()) Guard("delayed call", d.call);
}

void Engine::Delay(const Component& owner, double milliseconds, std::function<void()> call) {
  // A wait that is not a number or negative would otherwise never come due, or come due at once
  // by accident; both mean "as soon as possible".
  if (!(milliseconds > 0)) milliseconds = 0;
  // Due times are in seconds of accumulated frame time, not the clock: 1500 ms asked for at time
  // 12 comes due at 13.5. The order number keeps calls with equal due times in the order they were
  // requested.
  delays_.push_back({time_.time + milliseconds / 1000.0, delayOrder_++, owner.aliveToken(), std::move(call)});
}

GameObject& Engine::Instantiate(const Template& prefab, Vector3 position, GameObject* parent) {
  if (!scene_) throw std::logic_error("Instantiate needs a loaded scene");
  if (!prefab) throw std::invalid_argument("template \"" + prefab.name + "\" has no content");
  GameObject& object = scene_->CreateObject(prefab.name, parent);
  object.localPosition = position;
  // The whole template is built before any of it wakes, as a scene is.
  ++scene_->building_;
  try {
    prefab.build(object);
  } catch (...) {
    --scene_->building_;
    // Components that never woke get no disable or destroy hooks as the half-built object is
    // removed.
    DestroyNow(object);
    throw;
  }
  --scene_->building_;
  WakeTree(object);
  return object;
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object) == pendingDestroy_.end())
    pendingDestroy_.push_back(&object);
}

// Needs an object with a parent, whose child list owns it. The hooks run first, then each list
// holding raw pointers into the subtree is purged, and only then is the memory released.
void Engine::DestroyNow(GameObject& object) {
  if (object.destroyed_ || !scene_) return;
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    subtree.push_back(o);
    for (const auto& child : o->children_) stack.push_back(child.get());
  }
  TearDown(subtree);
  // If a child and then its panel were queued, the panel is taken first and frees the child with
  // it; the child's own entry must go or the frame would destroy it again through a dangling
  // pointer.
  std::erase_if(pendingDestroy_, [&](GameObject* o) {
    return std::find(subtree.begin(), subtree.end(), o) != subtree.end();
  });
  std::erase_if(pressed_, [&](const auto& entry) {
    return std::find(subtree.begin(), subtree.end(), entry.second) != subtree.end();
  });
  scene_->ForgetBindingsOf(subtree);
  auto& siblings = object.parent_->children_;
  std::erase_if(siblings, [&](const std::unique_ptr<GameObject>& p) { return p.get() == &object; });
  scene_->TreeChanged();
}

// The result says whether the object has a button, not whether the click had an effect; SetToggle
// and SetSlider answer in the same way.
bool Engine::Click(GameObject& object) {
  Button* button = object.GetComponent<Button>();
  if (!button) return false;
  button->Press();
  return true;
}

bool Engine::SetToggle(GameObject& object, bool value) {
  Toggle* toggle = object.GetComponent<Toggle>();
  if (!toggle) return false;
  if (toggle->interactable && object.activeInHierarchy()) toggle->SetIsOn(value);
  return true;
}

bool Engine::SetSlider(GameObject& object, float value) {
  Slider* slider = object.GetComponent<Slider>();
  if (!slider) return false;
  if (slider->interactable && object.activeInHierarchy()) slider->SetValue(value);
  return true;
}

void Engine::PointerDown(GameObject& object, int pointerId) {
  if (!object.activeInHierarchy()) return;
  pressed_[pointerId] = &object;
  for (const auto& c : object.components_) Guard(*c, "OnPointerDown", [&] { c->OnPointerDown(); });
}

void Engine::PointerUp(int pointerId) {
  auto it = pressed_.find(pointerId);
  if (it == pressed_.end()) return;
  GameObject* object = it->second;
  // Removed before the hooks run, so a hook may press or release pointers itself. The release is
  // delivered even if the object has been deactivated since the press.
  pressed_.erase(it);
  for (const auto& c : object->components_) Guard(*c, "OnPointerUp", [&] { c->OnPointerUp(); });
}

// Lifecycle events are rare, so each takes a list of its own: a hook may send another.
void Engine::SendApplicationPause(bool paused) {
  std::vector<Component*> active;
  CollectActive(active);
  for (Component* c : active) Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
  std::vector<Component*> active;
  CollectActive(active);
  for (Component* c : active) Guard(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
  std::vector<Component*> active;
  CollectActive(active);
  for (Component* c : active) Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

void Engine::LogException(std::string_view where, const char* what) {
  log_.Write("Exception in " + std::string(where) + ": " + what);
}

void Engine::LogHookException(Component& component, std::string_view hook, const char* what) {
  log_.Write("Exception in " + std::string(component.TypeName()) + "." + std::string(hook) + " on " +
             component.gameObject().Path() + ": " + what);
}

}  // namespace longhaul::engine
