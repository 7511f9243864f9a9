/*
 * Guards the clicker section of the content from two sides. The first test pins the shipped values
 * and list lengths that other code relies on. The second replaces one entry at a time with a
 * malformed value and expects start-up to stop with a message giving the entry's path and what was
 * wanted there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "scene/Content.h"
#include "scene/SceneZero.h"
#include "tests/support/ContentStart.h"

namespace longhaul::scene {
namespace {

using testing::ShippedContent;

TEST(ClickerContent, TheShippedTablesHaveTheirShape) {
  const nlohmann::json clicker = ShippedContent()["clicker"];
  EXPECT_EQ(clicker["baseCost"], 100);
  // Amounts and captions are matched by position, so the two lists must keep the same length and
  // order.
  EXPECT_EQ(clicker["amountsToBuy"], nlohmann::json::array({1, 10, 100, 1}));
  EXPECT_EQ(clicker["namesForButton"], nlohmann::json::array({"x1", "x10", "x100", "MAX"}));
  EXPECT_EQ(clicker["handStealMults"][0], 1);
  EXPECT_EQ(clicker["handMult"], 1);
  EXPECT_EQ(clicker["handLieMult"], 1);
  const nlohmann::json& levels = clicker["levels"];
  // Fatal on failure, because the next line indexes into the list.
  ASSERT_GE(levels.size(), 30u);
  EXPECT_EQ(levels[0]["goal"], 0);
}

TEST(ClickerContent, AMalformedClickerSectionStopsStartUpNamingTheEntry) {
  // Limits are tested from both sides of a list's length and at single values: four captions are
  // needed, so five fail. The fourth amount has a looser rule than the first three, as its message
  // asks for a whole number without a lower bound. Goals must strictly rise, so a goal equal to
  // the previous one is refused as well as a smaller one; an equal pair would leave level progress
  // with a span of zero.
  testing::ExpectStartUpFaults({
      {"/clicker/amountsToBuy", nlohmann::json::array({1, 10, 100}), "clicker.amountsToBuy: expected a list of four"},
      {"/clicker/amountsToBuy/2", 0, "clicker.amountsToBuy[2]: expected a whole number from 1 up"},
      {"/clicker/amountsToBuy/3", 1.5, "clicker.amountsToBuy[3]: expected a whole number"},
      {"/clicker/namesForButton", nlohmann::json::array({"x1", "x10", "x100", "MAX", "x1000"}),
       "clicker.namesForButton: expected a list of four captions"},
      {"/clicker/namesForButton/3", "", "clicker.namesForButton[3]: expected a text that is not empty"},
      {"/clicker/handStealMults", nlohmann::json::array(), "clicker.handStealMults: expected a list with at least one"},
      {"/clicker/baseCost", -100, "clicker.baseCost: expected a number above 0"},
      {"/clicker/handMult", "one", "clicker.handMult: expected a number"},
      {"/clicker/levels", nlohmann::json::array({{{"name", "Only"}, {"goal", 0}}}),
       "clicker.levels: expected a list of at least two levels"},
      {"/clicker/levels/5/goal", 200, "clicker.levels[5].goal: expected a goal above the previous level's 1000"},
      {"/clicker/levels/1/goal", 0, "clicker.levels[1].goal: expected a goal above the previous level's 0"},
      {"/clicker/levels/2/name", nullptr, "clicker.levels[2].name: expected a text that is not empty"},
      {"/clicker", nullptr, "clicker: expected an object"},
  });
}

}  // namespace
}  // namespace longhaul::scene
