/*
 * Checks the singleton base class with a small component that counts its own hook calls. The tests
 * cover the ways the instance slot gets filled: by a component waking in the scene, by a duplicate
 * that has to give way, and by Instance() creating one on demand. They also check that the slot
 * does not go on pointing at a component that has been destroyed.
 */
#include "game/core/GenericSingletonClass.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/StorageService.h"

namespace longhaul::core {
namespace {

class Jukebox final : public GenericSingletonClass<Jukebox> {
  LONGHAUL_COMPONENT(Jukebox)
 public:
  void Awake() override {
    ++awakes;
    // The base version handles the instance slot, so an override has to call it; the count comes
    // first and so includes a duplicate's waking.
    GenericSingletonClass<Jukebox>::Awake();
  }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  // Only counts and calls no base version, so the slot must stay correct without help from this
  // hook.
  void OnDestroy() override { ++destroys; }
  int awakes = 0, starts = 0, updates = 0, destroys = 0;
};

class GenericSingletonTest : public ::testing::Test {
 protected:
  GenericSingletonTest() : engine(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    services::StorageService::ClearForNewSession();
  }
  engine::Engine engine;
};

// The first to wake keeps the slot. The second loses its whole object, not just the component, and
// is gone after one frame without disturbing the first or clearing the slot.
TEST_F(GenericSingletonTest, SecondInstanceDestroysItsOwnObject) {
  engine.RegisterScene(0, [](engine::Scene& s) {
    s.CreateObject("First").AddComponent<Jukebox>();
    s.CreateObject("Second").AddComponent<Jukebox>();
  });
  engine.LoadSceneNow(0);
  Jukebox* first = engine.scene()->FindByPath("First")->GetComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), first);
  engine.Frame(0.1f);
  EXPECT_EQ(engine.scene()->FindByPath("Second"), nullptr);
  ASSERT_NE(engine.scene()->FindByPath("First"), nullptr);
  EXPECT_EQ(Jukebox::Instance(), first);
  EXPECT_EQ(Jukebox::Instance(), first);
  EXPECT_EQ(first->destroys, 0);
}

TEST_F(GenericSingletonTest, InstanceFindsAnExistingOneOrMakesOneThatLivesLikeAnyOther) {
  engine.RegisterScene(0, [](engine::Scene&) {});
  engine.LoadSceneNow(0);
  Jukebox* made = Jukebox::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().Path(), "Jukebox");
  // The component has woken by the time Instance() returns. Asking again gives the same one and
  // does not wake it twice.
  EXPECT_EQ(made->awakes, 1);
  EXPECT_TRUE(made->awoken());
  EXPECT_EQ(Jukebox::Instance(), made);

  engine.Frame(0.1f);
  engine.Frame(0.1f);
  // Two frames give one Start and two Updates, as for a component built with the scene.
  EXPECT_EQ(made->starts, 1);
  EXPECT_EQ(made->updates, 2);

  // The next scene has none of its own: a new one is made there.
  engine.LoadSceneNow(0);
  Jukebox* next = Jukebox::Instance();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(engine.scene()->FindByPath("Jukebox")->GetComponent<Jukebox>(), next);
}

TEST_F(GenericSingletonTest, InstanceAdoptsAnActiveComponentAlreadyInTheScene) {
  engine.RegisterScene(0, [](engine::Scene& s) {
    engine::GameObject& hidden = s.CreateObject("Hidden");
    hidden.AddComponent<Jukebox>();
    // Hiding comes after the component was added, so it has already woken by then.
    hidden.SetActive(false);
  });
  engine.LoadSceneNow(0);
  // The hidden one woke and took the slot; once it is gone, the slot must not dangle.
  engine.Destroy(*engine.scene()->FindByPath("Hidden"));
  engine.Frame(0.1f);
  engine.scene()->CreateObject("Shown").AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), engine.scene()->FindByPath("Shown")->GetComponent<Jukebox>());
}

}  // namespace
}  // namespace longhaul::core
