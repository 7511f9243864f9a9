#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/AdService.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace longhaul::engine {

class Component;
class GameObject;

// The stand-in for a 2D engine: owns the services, the loaded scene and the frame loop.
//
// One frame: time advances; the start round runs Start for components that have not started;
// queued input is delivered; the update round runs Update in scene order; due delays run; then
// deferred destroys happen and a requested scene load takes place.
class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  explicit Engine(std::unique_ptr<Clock> clock = nullptr);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The engine that static game code (record factories, timestamps) reads its services from.
  static Engine& Current();
  static bool HasCurrent();

  Time& time() { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Clock& clock() { return *clock_; }
  void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
  Application& application() { return application_; }
  AdService& ads() { return *ads_; }
  // Replaces the ad service, for a host with a real ad network or a test with its own fake.
  void SetAdService(std::unique_ptr<AdService> ads) { ads_ = std::move(ads); }

  void RegisterScene(int buildIndex, SceneBuilder builder);
  // Unloads the current scene (its OnDisable and OnDestroy hooks run) and builds and wakes the
  // scene with that build index, now. Errors of the builder propagate to the caller.
  void LoadSceneNow(int buildIndex);
  // The same, deferred to the end of the current frame, as the game asks for it. From the
  // moment it is asked for, the current scene runs no more updates, inputs or delays.
  void LoadScene(int buildIndex);
  Scene* scene() { return scene_.get(); }

  void Frame(float deltaTime);

  GameObject& Instantiate(const Template& prefab, Vector3 position, GameObject* parent = nullptr);
  // Deferred to the end of the frame.
  void Destroy(GameObject& object);

  // Runs call on the main loop once `milliseconds` of engine time have passed, unless owner has
  // been destroyed by then.
  void Delay(const Component& owner, double milliseconds, std::function<void()> call);
  std::size_t PendingDelays() const { return delays_.size(); }

  // Input as a player gives it, delivered in the next frame after its start round.
  void QueueInput(std::function<void()> input) { inputs_.push_back({std::move(input), {}, nullptr, {}}); }
  // Input for one control, in the same line as the others, dropped if the control's object has
  // been destroyed by then. The engine keeps the control's token itself, so an act that holds
  // little more than a pointer is stored without an allocation of its own.
  void QueueInput(const Component& target, std::function<void(GameObject&)> act);
  // The same for an object, whatever it holds (a pointer goes down on a label too).
  void QueueInput(const GameObject& target, std::function<void(GameObject&)> act);
  std::size_t QueuedInputs() const { return inputs_.size() - nextInput_; }

  // Immediate input delivery; each returns false when the object has no such control.
  bool Click(GameObject& object);
  bool SetToggle(GameObject& object, bool value);
  bool SetSlider(GameObject& object, float value);
  void PointerDown(GameObject& object, int pointerId = 0);
  void PointerUp(int pointerId = 0);

  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  // Unloads the scene as closing the game does.
  void Shutdown();

  // Runs call; an exception ends only the call and becomes one log line naming where it came
  // from. Templates, so a hook call wraps nothing in a std::function.
  template <class Call>
  void Guard(std::string_view where, Call&& call) {
    try {
      std::forward<Call>(call)();
    } catch (const std::exception& e) {
      LogException(where, e.what());
    } catch (...) {
      LogException(where, "unknown error");
    }
  }
  // The same, with the text of where made only when the call fails: a button pressed many times
  // a second must not build its path each time.
  template <class Where, class Call>
  void GuardLazily(Where&& where, Call&& call) {
    try {
      std::forward<Call>(call)();
    } catch (const std::exception& e) {
      LogException(std::forward<Where>(where)(), e.what());
    } catch (...) {
      LogException(std::forward<Where>(where)(), "unknown error");
    }
  }
  template <class Call>
  void Guard(Component& component, std::string_view hook, Call&& call) {
    try {
      std::forward<Call>(call)();
    } catch (const std::exception& e) {
      LogHookException(component, hook, e.what());
    } catch (...) {
      LogHookException(component, hook, "unknown error");
    }
  }

 private:
  friend class GameObject;
  void WakeTree(GameObject& object);
  void Unload();
  void DestroyNow(GameObject& object);
  // Runs the disable and destroy hooks of these objects and marks them destroyed.
  void TearDown(const std::vector<GameObject*>& objects);
  // The woken components of the objects not destroyed, in scene order; rebuilt only after
  // the tree has changed, with the two lists derived from it below.
  const std::vector<Component*>& LiveComponents();
  // Those of them whose objects are active now, into out (which keeps its capacity).
  void CollectActive(std::vector<Component*>& out);
  void RunDueDelays();
  void LogException(std::string_view where, const char* what);
  void LogHookException(Component& component, std::string_view hook, const char* what);

  Time time_;
  Random random_;
  Log log_;
  std::unique_ptr<Clock> clock_;
  Application application_;
  std::unique_ptr<AdService> ads_;
  std::map<int, SceneBuilder> builders_;
  std::unique_ptr<Scene> scene_;
  int pendingLoad_ = -1;
  std::vector<GameObject*> pendingDestroy_;
  struct QueuedInput {
    std::function<void()> call;
    std::function<void(GameObject&)> act;  // for target, instead of call
    GameObject* target;
    std::weak_ptr<void> alive;
  };
  // Delivered from nextInput_ on; emptied (keeping its capacity) once all are delivered.
  std::vector<QueuedInput> inputs_;
  std::size_t nextInput_ = 0;
  struct PendingDelay {
    double due;
    std::uint64_t order;
    std::weak_ptr<void> owner;
    std::function<void()> call;
  };
  std::vector<PendingDelay> delays_;
  std::uint64_t delayOrder_ = 0;
  std::map<int, GameObject*> pressed_;
  std::vector<Component*> live_;
  // Of the live components, those not started yet (so a frame does not look at every started
  // one for its start round), and those with an Update of their own.
  std::vector<Component*> unstarted_;
  std::vector<Component*> updating_;
  const Scene* liveScene_ = nullptr;
  std::uint64_t liveVersion_ = 0;
  // What the last start round looked at. The components it left unstarted were inactive; until
  // an object becomes active or the tree changes, none of them can be due, and the round skips
  // the look.
  const Scene* startScanScene_ = nullptr;
  std::uint64_t startScanVersion_ = 0;
  std::uint64_t startScanActivations_ = 0;
  // The rounds of a frame, kept so a frame allocates nothing for them once warmed up.
  std::vector<Component*> startRound_;
  std::vector<Component*> updateRound_;
};

}  // namespace longhaul::engine
