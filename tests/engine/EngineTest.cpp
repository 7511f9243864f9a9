/*
 * Drives the engine frame by frame and compares the exact order of component hooks with a journal
 * the probes write. Waking happens outside the rounds of a frame: when a scene loads, a template
 * is instantiated or a component joins a running scene. A frame then starts what is new and
 * active, runs queued input and updates in scene order; due delays, deferred destroys and a
 * requested scene load come after the updates. Exceptions thrown by hooks and callbacks must end
 * as log lines without stopping the rest.
 */
#include "engine/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Toggle.h"

namespace longhaul::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Journal = std::vector<std::string>;

// Writes every hook it receives to a shared journal as "<id>.<Hook>", and runs an optional
// action from inside a hook so a test can act at a precise moment of the frame.
class Probe : public Component {
  LONGHAUL_COMPONENT(Probe)
 public:
  Probe(Journal& journal, std::string id) : journal_(journal), id_(std::move(id)) {}

  // Actions are set from outside after the probe exists. They belong to this one probe, so a
  // reloaded scene starts without them.
  std::function<void()> onAwake, onStart, onUpdate, onDisable;

  void Awake() override { Note("Awake", onAwake); }
  void Start() override { Note("Start", onStart); }
  void Update() override { Note("Update", onUpdate); }
  void OnDisable() override { Note("OnDisable", onDisable); }
  void OnDestroy() override { Note("OnDestroy", nullptr); }
  void OnPointerDown() override { Note("OnPointerDown", nullptr); }
  void OnPointerUp() override { Note("OnPointerUp", nullptr); }

 private:
  // The entry is written before the action runs, so a hook that throws still shows in the journal,
  // and whatever the action causes is listed after it.
  void Note(const char* hook, const std::function<void()>& action) {
    journal_.push_back(id_ + "." + hook);
    if (action) action();
  }
  Journal& journal_;
  std::string id_;
};

// A component that publishes itself in a static slot when it wakes, as the game's managers do.
class Published : public Component {
  LONGHAUL_COMPONENT(Published)
 public:
  // Holds the last one to wake. Nothing clears it on destroy, so it may be read only while that
  // component is alive.
  static inline Published* instance = nullptr;
  explicit Published(std::string text) : label(std::move(text)) {}
  void Awake() override { instance = this; }
  std::string label;
};

UtcTime At(int seconds) { return UtcTime{std::chrono::seconds(seconds)}; }

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(std::make_unique<FakeClock>(At(1'800'000'000))) {}

  // Registers scene 0 with probes on top-level objects of these names and loads it.
  void LoadProbes(std::vector<std::string> names) {
    // The names are captured by copy because the engine keeps this builder and runs it again
    // whenever scene 0 is reloaded, long after LoadProbes has returned.
    engine.RegisterScene(0, [this, names](Scene& s) {
      for (const auto& n : names) s.CreateObject(n).AddComponent<Probe>(journal, n);
    });
    engine.LoadSceneNow(0);
  }
  // The path must lead to an object with a Probe, since neither lookup is checked for null. Fetch
  // the probe again after a reload, because the old one is gone.
  Probe& ProbeOf(std::string_view path) {
    return *engine.scene()->FindByPath(path)->GetComponent<Probe>();
  }
  // Hands over the entries and leaves the journal empty, so each expectation sees only what
  // happened since the last call.
  Journal Take() { return std::exchange(journal, {}); }

  // Declared before the engine so that it is destroyed after it: the probes inside the engine hold
  // a reference to this journal.
  Journal journal;
  Engine engine;
};

TEST_F(EngineTest, WakeRoundThenStartRoundBeforeFirstUpdates) {
  LoadProbes({"A", "B"});
  EXPECT_THAT(Take(), ElementsAre("A.Awake", "B.Awake"));

  engine.Frame(0.1f);
  // Both starts come before either update, so an Update may rely on every Start of that round
  // having run.
  EXPECT_THAT(Take(), ElementsAre("A.Start", "B.Start", "A.Update", "B.Update"));
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("A.Update", "B.Update"));
}

TEST_F(EngineTest, InactiveObjectStartsOnTheFirstFrameItIsActive) {
  LoadProbes({"A"});
  GameObject& a = *engine.scene()->FindByPath("A");
  a.SetActive(false);
  // Drops A.Awake and also A.OnDisable, which runs on deactivation even though A has not started
  // yet.
  Take();
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), IsEmpty());
  a.SetActive(true);
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update"));
}

// Frames in which nothing becomes active start nothing; a child shown with its parent starts on
// the next frame, as does one shown by another component's update.
TEST_F(EngineTest, ChildrenShownWithTheirParentOrByAnUpdateStartOnTheNextFrame) {
  engine.RegisterScene(0, [this](Scene& s) {
    GameObject& box = s.CreateObject("Box");
    box.AddChild("Inner").AddComponent<Probe>(journal, "Inner");
    box.SetActive(false);
    GameObject& later = s.CreateObject("Later");
    later.AddComponent<Probe>(journal, "Later");
    later.SetActive(false);
  });
  engine.LoadSceneNow(0);
  // These idle frames leave the engine with nothing waiting to start, so the objects shown below
  // must be noticed anew.
  for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
  Take();
  engine.scene()->FindByPath("Box")->SetActive(true);
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("Inner.Start", "Inner.Update"));
  // This runs inside the update round, after the start round of that frame is over, so Later can
  // neither start nor update before the next frame. The action repeats every frame, but switching
  // on an active object changes nothing.
  ProbeOf("Box/Inner").onUpdate = [this] { engine.scene()->FindByPath("Later")->SetActive(true); };
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("Inner.Update"));
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("Later.Start", "Inner.Update", "Later.Update"));
}

TEST_F(EngineTest, DeactivatingRunsOnDisableOfTheSubtreeThatWasActive) {
  engine.RegisterScene(0, [this](Scene& s) {
    GameObject& top = s.CreateObject("Top");
    top.AddComponent<Probe>(journal, "Top");
    top.AddChild("On").AddComponent<Probe>(journal, "On");
    GameObject& off = top.AddChild("Off");
    off.AddComponent<Probe>(journal, "Off");
    off.SetActive(false);
  });
  engine.LoadSceneNow(0);
  Take();
  engine.scene()->FindByPath("Top")->SetActive(false);
  // The parent's hook comes before the child's. Off was inactive already, so nothing changes for
  // it and it gets no hook; the second call below finds Top inactive and does nothing at all.
  EXPECT_THAT(Take(), ElementsAre("Top.OnDisable", "On.OnDisable"));
  engine.scene()->FindByPath("Top")->SetActive(false);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrame) {
  LoadProbes({"A", "B"});
  engine.Frame(0.1f);
  Take();
  // A asks for its own end while its Update is still running. Removing it at once would delete the
  // object under the call, so the hooks come only after B's update.
  ProbeOf("A").onUpdate = [this] { engine.Destroy(*engine.scene()->FindByPath("A")); };

  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("A.Update", "B.Update", "A.OnDisable", "A.OnDestroy"));
  EXPECT_EQ(engine.scene()->FindByPath("A"), nullptr);
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("B.Update"));
}

TEST_F(EngineTest, DestroyTakesTheChildrenAlongAndSkipsOnDisableOfInactiveOnes) {
  engine.RegisterScene(0, [this](Scene& s) {
    GameObject& top = s.CreateObject("Top");
    top.AddComponent<Probe>(journal, "Top");
    top.AddChild("On").AddComponent<Probe>(journal, "On");
    GameObject& off = top.AddChild("Off");
    off.AddComponent<Probe>(journal, "Off");
    off.SetActive(false);
  });
  engine.LoadSceneNow(0);
  GameObject& top = *engine.scene()->FindByPath("Top");
  engine.Destroy(top);
  engine.Destroy(top);  // twice is once
  // The child can still be found because destroying only marks the object; the tree stays whole
  // until the frame ends.
  engine.Destroy(*engine.scene()->FindByPath("Top/On"));  // already covered by its parent
  Take();
  engine.Frame(0.1f);
  Journal j = Take();
  // The start round ran before the destroy; keep only what the destroy did: each hook once,
  // none for the inactive child's OnDisable.
  std::erase_if(j, [](const std::string& s) { return s.ends_with("Start") || s.ends_with("Update"); });
  // The order between parent and children is left open here. Off is destroyed along with Top, so
  // it gets OnDestroy, but it was never active and has no OnDisable.
  EXPECT_THAT(j, ::testing::UnorderedElementsAre("Top.OnDisable", "On.OnDisable", "Top.OnDestroy",
                                                 "On.OnDestroy", "Off.OnDestroy"));
  EXPECT_TRUE(engine.scene()->root().children().empty());
}

TEST_F(EngineTest, SceneLoadUnloadsTheOldSceneBeforeTheNewOneWakes) {
  engine.RegisterScene(0, [this](Scene& s) {
    GameObject& o = s.CreateObject("Old");
    o.AddComponent<Probe>(journal, "Old");
    o.AddComponent<Published>("old");
  });
  engine.RegisterScene(1, [this](Scene& s) {
    GameObject& o = s.CreateObject("New");
    o.AddComponent<Probe>(journal, "New");
    o.AddComponent<Published>("new");
  });
  engine.LoadSceneNow(0);
  engine.Frame(0.1f);
  Take();
  std::string slotSeenOnDisable;
  // Reads the static slot while the old scene is shutting down. Had New woken first, the slot
  // would already hold "new", and the old scene's hooks would talk to the wrong manager.
  ProbeOf("Old").onDisable = [&] { slotSeenOnDisable = Published::instance->label; };
  // LoadScene only records the request, so this Update returns before its own scene is taken down
  // at the end of the frame.
  ProbeOf("Old").onUpdate = [this] { engine.LoadScene(1); };

  engine.Frame(0.1f);
  // The switch is complete within one frame, yet the new scene has only woken; its Start and first
  // Update belong to the next frame.
  EXPECT_THAT(Take(), ElementsAre("Old.Update", "Old.OnDisable", "Old.OnDestroy", "New.Awake"));
  EXPECT_EQ(slotSeenOnDisable, "old");
  ASSERT_NE(Published::instance, nullptr);
  EXPECT_EQ(Published::instance, engine.scene()->FindByPath("New")->GetComponent<Published>());
  EXPECT_EQ(Published::instance->label, "new");
  EXPECT_EQ(engine.scene()->buildIndex(), 1);

  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("New.Start", "New.Update"));
}

TEST_F(EngineTest, ReloadingTheSameSceneBuildsFreshComponents) {
  LoadProbes({"A"});
  engine.Frame(0.1f);
  Take();
  // The load is asked for between frames, so the old A gets no further update, only its closing
  // hooks. That A starts again afterwards shows it is a new component and not the old one kept.
  engine.LoadScene(0);
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnDestroy", "A.Awake"));
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update"));
}

// What asks for a load may already have replaced the state the old scene works on; the rest of
// the frame must not spend it, but the disable hooks still run.
TEST_F(EngineTest, OnceALoadIsAskedForTheOutgoingSceneRunsNoMoreUpdatesInputsOrDelays) {
  LoadProbes({"A", "B", "C"});
  engine.Frame(0.1f);
  Take();
  ProbeOf("B").onUpdate = [this] { engine.LoadScene(0); };
  // With a wait of 0 ms this would fall due in the coming frame, after the updates. B's request
  // for a load comes first, so it must not run.
  engine.Delay(ProbeOf("A"), 0, [this] { journal.push_back("delay of A"); });
  engine.Frame(0.1f);
  // A had its update before B asked, and C gets none. The closing hooks go in rounds, all
  // OnDisable before the first OnDestroy, and only then does the new scene wake.
  EXPECT_THAT(Take(), ElementsAre("A.Update", "B.Update", "A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy",
                                  "B.OnDestroy", "C.OnDestroy", "A.Awake", "B.Awake", "C.Awake"));

  // Starts the reloaded scene. B's action went with the old probe, so this frame asks for no load.
  engine.Frame(0.1f);
  Take();
  // Queued input runs before the updates, so a load asked for here holds back the second input and
  // every update of this frame.
  engine.QueueInput([this] {
    journal.push_back("confirm");
    engine.LoadScene(0);
  });
  engine.QueueInput([this] { journal.push_back("tap"); });
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("confirm", "A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy", "B.OnDestroy",
                                  "C.OnDestroy", "A.Awake", "B.Awake", "C.Awake"));
  // The input that came after the question is the new scene's.
  engine.Frame(0.1f);
  // The held-back tap runs after the new scene's starts and before its updates, so it meets
  // components that are ready.
  EXPECT_THAT(Take(), ElementsAre("A.Start", "B.Start", "C.Start", "tap", "A.Update", "B.Update", "C.Update"));
}

TEST_F(EngineTest, UnknownSceneIndexIsAnErrorAndADeferredOneIsLogged) {
  // The immediate load can throw to its caller. The deferred one below fails inside a later frame,
  // where no caller is left to catch it, so it becomes a log line.
  EXPECT_THROW(engine.LoadSceneNow(7), std::out_of_range);
  LoadProbes({"A"});
  engine.LoadScene(7);
  engine.Frame(0.1f);
  EXPECT_THAT(engine.log().lines().back(), HasSubstr("Scene 7"));
  EXPECT_NE(engine.scene()->FindByPath("A"), nullptr);  // the old scene is still there
}

TEST_F(EngineTest, AThrowingHookIsOneLogLineAndTheFrameGoesOn) {
  LoadProbes({"A", "B"});
  Probe& a = ProbeOf("A");
  a.onStart = [] { throw std::runtime_error("start broke"); };
  // The line break must come out as a space, since one failure has to stay one log line.
  a.onUpdate = [] { throw std::runtime_error("update broke\nsecond line"); };
  // An int is not a std::exception and carries no message, so the log can say only "unknown
  // error".
  a.onDisable = [] { throw 42; };
  Take();

  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("A.Start", "B.Start", "A.Update", "B.Update"));
  engine.Frame(0.1f);
  // Throwing does not switch a component off: A is updated again and logs again. One Start, two
  // Updates and one OnDisable make the four lines checked below.
  EXPECT_THAT(Take(), ElementsAre("A.Update", "B.Update"));
  engine.Shutdown();
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"));

  const auto& lines = engine.log().lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[0], HasSubstr("Probe.Start on A: start broke"));
  EXPECT_THAT(lines[1], HasSubstr("Probe.Update on A: update broke second line"));
  EXPECT_THAT(lines[2], HasSubstr("Probe.Update on A"));
  EXPECT_THAT(lines[3], HasSubstr("Probe.OnDisable on A: unknown error"));
}

TEST_F(EngineTest, AThrowingAwakeDoesNotStopTheOtherWakes) {
  engine.RegisterScene(0, [this](Scene& s) {
    // The action can be set after AddComponent because a scene being built wakes only once its
    // builder has returned. On a running scene the component would have woken before this
    // assignment.
    s.CreateObject("A").AddComponent<Probe>(journal, "A").onAwake = [] {
      throw std::logic_error("no field");
    };
    s.CreateObject("B").AddComponent<Probe>(journal, "B");
  });
  engine.LoadSceneNow(0);
  EXPECT_THAT(Take(), ElementsAre("A.Awake", "B.Awake"));
  ASSERT_EQ(engine.log().lines().size(), 1u);
  EXPECT_THAT(engine.log().lines()[0], HasSubstr("Probe.Awake on A: no field"));
}

TEST_F(EngineTest, AThrowingControlCallbackIsOneLogLine) {
  LoadProbes({"Panel"});
  GameObject& panel = *engine.scene()->FindByPath("Panel");
  Button& button = panel.AddChild("Buy").AddComponent<Button>();
  Toggle& toggle = panel.AddChild("Sound").AddComponent<Toggle>();
  button.onClick.AddListener([] { throw std::runtime_error("no money"); });
  toggle.onValueChanged.AddListener([](bool) { throw std::runtime_error("no sound"); });

  // Click still returns true: the result tells that a button was there, not that its listeners
  // succeeded.
  EXPECT_TRUE(engine.Click(*engine.scene()->FindByPath("Panel/Buy")));
  EXPECT_TRUE(engine.SetToggle(*engine.scene()->FindByPath("Panel/Sound"), true));
  const auto& lines = engine.log().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], HasSubstr("Panel/Buy"));
  EXPECT_THAT(lines[0], HasSubstr("no money"));
  EXPECT_THAT(lines[1], HasSubstr("no sound"));
  // The toggle takes its new value before it calls the listeners, so one that throws does not undo
  // the change.
  EXPECT_TRUE(toggle.isOn());
  engine.Frame(0.1f);  // the frame after still runs
  EXPECT_EQ(engine.time().frameCount, 1);
}

TEST_F(EngineTest, DelayRunsOnTheMainLoopOnceItsTimeHasPassedAndNeverEarlier) {
  LoadProbes({"A"});
  Take();
  ProbeOf("A").onStart = [this] {
    engine.Delay(ProbeOf("A"), 100, [this] { journal.push_back("delay"); });
  };
  engine.Frame(0.05f);  // the delay is asked for at 0.05 s: due at 0.15 s
  EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update"));
  // The time is now 0.10 s, so the delay must still be waiting. The next frame brings it to 0.15 s
  // and runs it after that frame's updates, and the one after shows that it runs only once.
  engine.Frame(0.05f);
  EXPECT_THAT(Take(), ElementsAre("A.Update"));
  EXPECT_EQ(engine.PendingDelays(), 1u);
  engine.Frame(0.05f);
  EXPECT_THAT(Take(), ElementsAre("A.Update", "delay"));
  engine.Frame(0.05f);
  EXPECT_THAT(Take(), ElementsAre("A.Update"));
  EXPECT_EQ(engine.PendingDelays(), 0u);
}

TEST_F(EngineTest, DelaysRunInTheOrderTheyFallDueAndAThrowingOneIsLogged) {
  LoadProbes({"A"});
  Probe& a = ProbeOf("A");
  Take();
  // The longest wait is asked for first, so running the delays in order of request would put
  // "late" ahead of "early". Of the two due at 0.25 s one throws, which must not cost the other
  // its turn.
  engine.Delay(a, 500, [this] { journal.push_back("late"); });
  engine.Delay(a, 250, [] { throw std::runtime_error("lost"); });
  engine.Delay(a, 250, [this] { journal.push_back("early"); });
  engine.Frame(0.25f);
  // 0.25 and 0.5 are exact in binary, so the sum meets the due time without rounding.
  engine.Frame(0.25f);  // exactly 0.5 s: the late one is due now
  Journal j = Take();
  std::erase_if(j, [](const std::string& s) { return s.starts_with("A."); });
  EXPECT_THAT(j, ElementsAre("early", "late"));
  ASSERT_EQ(engine.log().lines().size(), 1u);
  EXPECT_THAT(engine.log().lines()[0], HasSubstr("lost"));
}

TEST_F(EngineTest, DelayIsDroppedWhenItsOwnerIsDestroyed) {
  LoadProbes({"A", "B"});
  engine.Delay(ProbeOf("A"), 100, [this] { journal.push_back("delay of A"); });
  engine.Delay(ProbeOf("B"), 100, [this] { journal.push_back("delay of B"); });
  engine.Destroy(*engine.scene()->FindByPath("A"));
  engine.Frame(0.01f);
  // By now 0.01 s has passed, and A's delay has gone with A. The reload brings new components of
  // the same names, which must not inherit B's delay.
  engine.LoadScene(0);  // B goes with the scene
  engine.Frame(0.01f);
  Take();
  // A full second takes the time far beyond 100 ms, so a delay left over from either owner would
  // run here and show in the journal.
  engine.Frame(1.0f);
  // Only the new scene's components are left, and nothing of the old delays.
  EXPECT_THAT(Take(), ElementsAre("A.Start", "B.Start", "A.Update", "B.Update"));
  EXPECT_EQ(engine.PendingDelays(), 0u);
}

TEST_F(EngineTest, PointerUpGoesToTheObjectWhereThatPointerWentDown) {
  LoadProbes({"Gas", "Brake"});
  Take();
  engine.PointerDown(*engine.scene()->FindByPath("Gas"), 0);
  engine.PointerDown(*engine.scene()->FindByPath("Brake"), 1);
  // Only the pointer's id is given, so the engine has to remember where each one went down.
  // Releasing it forgets that object, which is why a second release of 0 does nothing. These hooks
  // run at once, without a frame.
  engine.PointerUp(0);
  engine.PointerUp(0);  // already released
  engine.PointerUp(1);
  EXPECT_THAT(Take(), ElementsAre("Gas.OnPointerDown", "Brake.OnPointerDown", "Gas.OnPointerUp",
                                  "Brake.OnPointerUp"));
}

TEST_F(EngineTest, PointerUpAfterItsObjectWasDestroyedGoesNowhere) {
  LoadProbes({"Gas"});
  engine.PointerDown(*engine.scene()->FindByPath("Gas"));
  engine.Destroy(*engine.scene()->FindByPath("Gas"));
  engine.Frame(0.1f);
  Take();
  // The engine must have let go of the pointer's target when Gas was destroyed; otherwise this
  // would call into a deleted object.
  engine.PointerUp();
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EngineTest, InstantiateWakesTheTreeAtOnceAndItStartsNextFrame) {
  LoadProbes({"Spawner"});
  const Template cloud{"Cloud", [this](GameObject& root) {
                         root.AddComponent<Probe>(journal, "Cloud");
                         root.AddChild("Shadow").AddComponent<Probe>(journal, "Shadow");
                       }};
  GameObject* made = nullptr;
  ProbeOf("Spawner").onUpdate = [&] {
    // The guard keeps the repeating action from making another cloud each frame. The entry written
    // after it shows that both Awakes ran inside the Instantiate call.
    if (made == nullptr) made = &engine.Instantiate(cloud, {5, 6, 0});
    journal.push_back("instantiated");
  };
  Take();
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("Spawner.Start", "Spawner.Update", "Cloud.Awake", "Shadow.Awake",
                                  "instantiated"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->position(), (Vector3{5, 6, 0}));
  EXPECT_EQ(made->Path(), "Cloud");

  engine.Frame(0.1f);
  // The cloud starts before the spawner's update but updates after it, since it was added behind
  // the spawner in scene order.
  EXPECT_THAT(Take(), ElementsAre("Cloud.Start", "Shadow.Start", "Spawner.Update", "instantiated",
                                  "Cloud.Update", "Shadow.Update"));
}

TEST_F(EngineTest, AComponentAddedToARunningSceneWakesAtOnceAndStartsNextFrame) {
  LoadProbes({"Host"});
  Take();
  engine.scene()->FindByPath("Host")->AddComponent<Probe>(journal, "Late");
  EXPECT_THAT(Take(), ElementsAre("Late.Awake"));
  engine.Frame(0.1f);
  // Late shares an object with a probe that has not started yet, so both start in this round, in
  // the order they were added.
  EXPECT_THAT(Take(), ElementsAre("Host.Start", "Late.Start", "Host.Update", "Late.Update"));
}

TEST_F(EngineTest, ATemplateThatThrowsWhileBuildingLeavesNothingBehind) {
  LoadProbes({"Host"});
  Take();
  const Template broken{"Broken", [this](GameObject& root) {
                          root.AddComponent<Probe>(journal, "Half");
                          throw std::runtime_error("no wheels");
                        }};
  // The builder runs to its end before anything wakes. A failure therefore reaches the caller with
  // no hook run, not even OnDestroy for the half-built part.
  EXPECT_THROW(engine.Instantiate(broken, {}), std::runtime_error);
  EXPECT_EQ(engine.scene()->FindByPath("Broken"), nullptr);
  EXPECT_THAT(Take(), IsEmpty()) << "a half-built template never wakes";
}

TEST_F(EngineTest, InstantiateUnderAParentAndOfAnEmptyTemplate) {
  LoadProbes({"Road"});
  GameObject& road = *engine.scene()->FindByPath("Road");
  road.localPosition = {100, 0, 0};
  const Template car{"Car", [](GameObject&) {}};
  GameObject& first = engine.Instantiate(car, {1, 2, 0}, &road);
  // Siblings may share a name; the path of the second gets "#2" so that the two stay distinct.
  GameObject& second = engine.Instantiate(car, {1, 2, 0}, &road);
  EXPECT_EQ(first.Path(), "Road/Car");
  EXPECT_EQ(second.Path(), "Road/Car#2");
  // The position given is relative to the parent: 100 from the road plus 1 makes 101.
  EXPECT_EQ(first.position(), (Vector3{101, 2, 0}));
  // A builder that adds nothing, like the car's, is fine, but a missing one is refused.
  EXPECT_THROW(engine.Instantiate(Template{"Nothing", nullptr}, {}), std::invalid_argument);
}

// The engine keeps the scene order, the live components and every object's active flag between
// frames; each change of the tree must show in the very next round.
TEST_F(EngineTest, TreeChangesShowInTheNextRound) {
  engine.RegisterScene(0, [this](Scene& s) {
    GameObject& panel = s.CreateObject("Panel");
    panel.AddChild("Row").AddChild("Cell").AddComponent<Probe>(journal, "Cell");
    s.CreateObject("Shelf").SetActive(false);
    s.CreateObject("Last").AddComponent<Probe>(journal, "Last");
  });
  engine.LoadSceneNow(0);
  Scene& s = *engine.scene();
  GameObject& panel = *s.FindByPath("Panel");
  GameObject& row = *s.FindByPath("Panel/Row");
  GameObject& cell = *s.FindByPath("Panel/Row/Cell");
  GameObject& shelf = *s.FindByPath("Shelf");
  engine.Frame(0.1f);
  Take();

  // Deactivating an ancestor reaches the grandchild; reactivating it leaves a child that is
  // itself inactive as it was.
  panel.SetActive(false);
  EXPECT_FALSE(cell.activeInHierarchy());
  // Row is switched off while it is hidden anyway, so only its own flag changes. That flag is what
  // keeps the cell inactive once the panel is back.
  row.SetActive(false);
  panel.SetActive(true);
  EXPECT_FALSE(cell.activeInHierarchy());
  row.SetActive(true);
  EXPECT_TRUE(cell.activeInHierarchy());
  Take();

  // Moved under an inactive parent it stops, and moved back it goes on.
  row.SetParent(&shelf, false);
  EXPECT_FALSE(cell.activeInHierarchy());
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("Last.Update"));
  row.SetParent(&panel, false);
  engine.Frame(0.1f);
  // Cell goes on with Update and gets no second Start: a component starts once in its life,
  // however often it is hidden or moved.
  EXPECT_THAT(Take(), ElementsAre("Cell.Update", "Last.Update"));

  // Scene order is update order.
  panel.SetSiblingIndex(2);
  // The panel now stands behind Shelf and Last, so its whole subtree updates after Last.
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("Last.Update", "Cell.Update"));

  // A destroyed object leaves the rounds, and a component added to a live one joins them.
  engine.Destroy(cell);
  // The cell is only marked, so it still takes a component, which then wakes, starts, updates and
  // is destroyed within the one frame.
  cell.AddComponent<Probe>(journal, "Doomed");
  panel.AddComponent<Probe>(journal, "Added");
  engine.Frame(0.1f);
  // Doomed was added first, yet Added starts first: starts follow scene order, and the panel comes
  // before its descendants.
  EXPECT_THAT(Take(), ElementsAre("Doomed.Awake", "Added.Awake", "Added.Start", "Doomed.Start", "Last.Update",
                                  "Added.Update", "Cell.Update", "Doomed.Update", "Cell.OnDisable",
                                  "Doomed.OnDisable", "Cell.OnDestroy", "Doomed.OnDestroy"));
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("Last.Update", "Added.Update"));
}

// A round runs over what was active when it began: what an earlier update switches on gets its
// first update next frame, and what it switches off gets none.
TEST_F(EngineTest, ARoundTakesTheActiveFlagsOfItsStart) {
  LoadProbes({"Switch", "Lamp", "Fan"});
  GameObject& lamp = *engine.scene()->FindByPath("Lamp");
  GameObject& fan = *engine.scene()->FindByPath("Fan");
  engine.Frame(0.1f);
  lamp.SetActive(false);
  Take();
  bool flipped = false;
  // The flag makes the switch act once, so the second frame shows the result of the first
  // undisturbed.
  ProbeOf("Switch").onUpdate = [&] {
    if (flipped) return;
    flipped = true;
    lamp.SetActive(true);
    fan.SetActive(false);
  };
  engine.Frame(0.1f);
  // Lamp stands after Switch, so a round that read the flags as it went would have updated it
  // already. Fan was active at the start but is off when its turn comes, so it is skipped.
  EXPECT_THAT(Take(), ElementsAre("Switch.Update", "Fan.OnDisable"));
  engine.Frame(0.1f);
  EXPECT_THAT(Take(), ElementsAre("Switch.Update", "Lamp.Update"));
}

// The frame skips components whose class keeps the empty Update; one that inherits an Update
// from a base of its own must still be called.
class Ticking : public Component {
  LONGHAUL_COMPONENT(Ticking)
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};
// Has no Update of its own, so a check that looked only at the most derived class would wrongly
// leave it out.
class InheritsTicking final : public Ticking {
  LONGHAUL_COMPONENT(InheritsTicking)
};

TEST_F(EngineTest, OnlyComponentsWithAnUpdateOfTheirOwnAreUpdatedAndInheritedOnesCount) {
  EXPECT_TRUE(Probe(journal, "p").UpdatesEachFrame());
  // Published overrides only Awake, so the frame has nothing to call on it.
  EXPECT_FALSE(Published("quiet").UpdatesEachFrame());
  EXPECT_TRUE(InheritsTicking().UpdatesEachFrame());
  engine.RegisterScene(0, [](Scene& s) { s.CreateObject("Clock").AddComponent<InheritsTicking>(); });
  engine.LoadSceneNow(0);
  engine.Frame(0.1f);
  engine.Frame(0.1f);
  EXPECT_EQ(engine.scene()->FindByPath("Clock")->GetComponent<InheritsTicking>()->ticks, 2);
}

TEST_F(EngineTest, FrameTimeIsSummedIntoEngineTime) {
  // No scene is loaded here: a frame keeps time even without one. deltaTime holds only the last
  // step, while time adds them up, 0.25 + 0.5 = 0.75.
  engine.Frame(0.25f);
  engine.Frame(0.5f);
  EXPECT_EQ(engine.time().deltaTime, 0.5f);
  EXPECT_EQ(engine.time().frameCount, 2);
  EXPECT_DOUBLE_EQ(engine.time().time, 0.75);
}

}  // namespace
}  // namespace longhaul::engine
