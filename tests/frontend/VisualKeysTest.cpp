/*
 * Holds the names that the objects of a running scene use against the names the view can draw.
 * Asked gathers the visual keys and effects from a session's scene, including objects that exist
 * only as templates until it builds them. Visual keys must match in both directions, so a key
 * added or removed on one side needs the same change on the other. Effects are checked one way:
 * each one asked for must be known, but a known one may go unused.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "frontend/view/Effects.h"
#include "frontend/view/SceneView.h"
#include "game/roadside/CloudHandler.h"
#include "game/roadside/CloudSpawner.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

// What scene 0 asks of a window: every object's visual key and every feedback player's effect,
// with the objects its templates make (clouds, vehicles, the saucer) built once each.
struct Asked {
  std::set<std::string> keys, effects;

  explicit Asked(engine::Engine& engine) {
    engine::Scene& scene = *engine.scene();
    // The templates are gathered first and built after the loop, because Instantiate adds objects
    // to the same scene that the loop is walking through.
    std::vector<const engine::Template*> templates;
    for (engine::GameObject* o : scene.Objects()) {
      if (auto* spawner = o->GetComponent<roadside::CloudSpawner>()) {
        for (const engine::Template& t : spawner->cloudTemplates) templates.push_back(&t);
        templates.push_back(&spawner->vehicleLeftTemplate);
        templates.push_back(&spawner->vehicleRightTemplate);
        templates.push_back(&spawner->ufoTemplate);
      }
      if (auto* handler = o->GetComponent<roadside::CloudHandler>()) templates.push_back(&handler->cloud1);
    }
    EXPECT_FALSE(templates.empty()) << "the roadside's templates are where the vehicles' keys are";
    for (const engine::Template* t : templates)
      if (*t) engine.Instantiate(*t, {0, 0, 0});
    // This second walk comes after the building, so it meets the new objects as well as those that
    // were there from the start.
    for (engine::GameObject* o : scene.Objects()) {
      if (!o->visual.empty()) keys.insert(o->visual);
      // Goes through all the components, so an object with several feedback players gives the
      // effect of each.
      for (const auto& c : o->components())
        if (auto* player = dynamic_cast<engine::FeedbackPlayer*>(c.get())) effects.insert(player->effect);
    }
  }
};

std::string Listed(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

TEST(VisualKeys, TheBuildersSetExactlyTheKeysTheViewDraws) {
  SceneSession session;
  const Asked asked(session.engine());
  std::set<std::string> drawn;
  // A set would swallow a key listed twice. The second part of what insert returns is false for a
  // repeat, which brings it to light.
  for (std::string_view key : frontend::SceneView::Keys())
    EXPECT_TRUE(drawn.insert(std::string(key)).second) << "listed twice: " << key;

  // Two separate differences, so that a failure names the keys and tells which side lacks them.
  std::set<std::string> undrawn, unset;
  for (const std::string& key : asked.keys)
    if (!drawn.contains(key)) undrawn.insert(key);
  for (const std::string& key : drawn)
    if (!asked.keys.contains(key)) unset.insert(key);
  EXPECT_TRUE(undrawn.empty()) << "set by a builder, drawn by nothing: " << Listed(undrawn);
  EXPECT_TRUE(unset.empty()) << "drawn by the view, set by no builder: " << Listed(unset);
}

TEST(VisualKeys, EveryEffectTheBuildersAskForHasALookOfItsOwn) {
  SceneSession session;
  const Asked asked(session.engine());
  std::set<std::string> known;
  for (std::string_view name : frontend::Effects::Known()) known.insert(std::string(name));
  std::set<std::string> unknown;
  for (const std::string& name : asked.effects)
    if (!known.contains(name)) unknown.insert(name);
  // With no effects gathered, the check below would pass without having compared anything.
  EXPECT_FALSE(asked.effects.empty());
  EXPECT_TRUE(unknown.empty()) << "played as a mere punch: " << Listed(unknown);
}

}  // namespace
}  // namespace longhaul::testing
