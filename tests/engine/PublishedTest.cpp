/*
 * Checks the static slot a component fills by calling Publish from Awake: the latest publisher
 * holds it, its destruction empties it, and InScene turns an empty slot into an error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Component.h"
#include "engine/Published.h"

namespace longhaul::testing {
namespace {

class Lamp final : public engine::Component, public engine::Published<Lamp> {
  LONGHAUL_COMPONENT(Lamp)
 public:
  void Awake() override { Publish(this); }
};

class Switch final : public engine::Component {
  LONGHAUL_COMPONENT(Switch)
};

TEST(Published, TheSlotHoldsTheLatestLiveComponentAndNeverADeadOne) {
  // The slot is static and outlives a test, so each test here has to destroy its lamps before it
  // ends.
  ASSERT_EQ(Lamp::instance, nullptr);
  auto old = std::make_unique<Lamp>();
  old->Awake();
  EXPECT_EQ(Lamp::instance, old.get());
  auto reloaded = std::make_unique<Lamp>();  // a reload wakes the new scene before the old one goes
  reloaded->Awake();
  old.reset();
  EXPECT_EQ(Lamp::instance, reloaded.get()) << "the old one's end leaves the newer one in place";
  { Lamp neverWoken; }
  EXPECT_EQ(Lamp::instance, reloaded.get()) << "one that never published clears nothing";
  reloaded.reset();
  EXPECT_EQ(Lamp::instance, nullptr);
}

TEST(Published, AComponentMissingFromTheSceneIsNamedByWhoNeededIt) {
  Switch s;
  try {
    // InScene returns a reference, so a null slot has to throw; the message joins the asker's type
    // name to the missing one's.
    s.InScene(Lamp::instance);
    FAIL() << "no lamp, no answer";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "Switch needs a Lamp in the scene");
  }
  Lamp lamp;
  lamp.Awake();
  EXPECT_EQ(&s.InScene(Lamp::instance), &lamp);
}

}  // namespace
}  // namespace longhaul::testing
