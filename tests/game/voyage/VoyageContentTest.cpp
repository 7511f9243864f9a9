/*
 * Checks the voyage's content and the scene that runs on it. Malformed entries must stop the start
 * with a message naming the entry, and the shipped chapters must agree with the leap distance held
 * in the code. In a running scene the controls must be found by their addresses, and the cards
 * must lie inside the canvas without overlapping. The scene tests first run one frame of no
 * length, so the scene is up but no game time has passed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/voyage/PrestigeHandler.h"
#include "tests/game/voyage/VoyageRig.h"
#include "tests/support/ContentStart.h"

namespace longhaul::testing::voyage {
namespace {

TEST(VoyageContent, AMalformedVoyageSectionStopsStartUpNamingTheEntry) {
  // A row gives the place in the content, the value put there and the text expected in the fault.
  // Distances have to rise strictly: 54e6 for chapters[2] equals the chapter before and is
  // refused, just as the smaller 1 for chapters[3] is. Paths and messages both count from 0.
  ExpectStartUpFaults({
      {"/voyage/chapters", nlohmann::json::array(), "voyage.chapters: expected a list with at least one chapter"},
      {"/voyage/chapters", "far", "voyage.chapters: expected a list"},
      {"/voyage/chapters/0/distance", 0, "voyage.chapters[0].distance: expected a number above 0"},
      {"/voyage/chapters/4/distance", -1, "voyage.chapters[4].distance: expected a number above 0"},
      {"/voyage/chapters/2/distance", 54e6, "voyage.chapters[2].distance: expected a distance above the chapter before (54000000 km)"},
      {"/voyage/chapters/3/distance", 1, "voyage.chapters[3].distance: expected a distance above the chapter before"},
      {"/voyage/chapters/1/name", "", "voyage.chapters[1].name: expected a text that is not empty"},
      {"/voyage/chapters/1/description", nullptr, "voyage.chapters[1].description: expected a text that is not empty", true},
      {"/voyage/colors/tabPressed", "blue", "voyage.colors.tabPressed: expected a colour"},
      {"/voyage/colors/thrusterReward", nullptr, "voyage.colors.thrusterReward: expected a text, but it is missing", true},
      {"/voyage/startThrust", 1.5, "voyage.startThrust: expected a thrust setting from 0 to 1"},
      {"/voyage", nullptr, "voyage: expected an object with the entry \"colors\""},
  });
}

TEST(VoyageContent, TheShippedChaptersPutTheLeapAtTheEndOfChapterTwo) {
  const nlohmann::json chapters = ShippedContent()["voyage"]["chapters"];
  // Guards the lookups below, which need at least two chapters; a short list ends the test here
  // instead of being read past its end.
  ASSERT_GE(chapters.size(), 10u);
  EXPECT_LT(chapters[0]["distance"].get<double>(), longhaul::voyage::PrestigeHandler::kLeapDistance / 10);
  // Index 1 is chapter two. The distance in the content and the constant in the code are separate
  // numbers, so changing one alone fails here.
  EXPECT_EQ(chapters[1]["distance"].get<double>(), longhaul::voyage::PrestigeHandler::kLeapDistance);
  EXPECT_GT(chapters.back()["distance"].get<double>(), 1e12);
}

TEST(VoyageContent, EveryAddressOfTheVoyageResolves) {
  SceneSession::Options developer;
  developer.developerTools = true;  // the debug panel's research points among them
  SceneSession s(developer);
  // Neither the lab menu nor the debug panel is opened in this test, so the lookup has to find the
  // controls inside them without that.
  s.Frames(1, 0);
  const char* addresses[] = {
      "UIHandler.thrustersGroup", "UIHandler.RLButton", "UIHandler.QJButton", "UIHandler.RLMenu", "UIHandler.fader",
      "UIHandler.RLGroup", "UIHandler.QJGroup", "UIHandler.trailParticle", "UIHandler.energySlider",
      "UIHandler.sourceText", "UIHandler.fuelText", "UIHandler.distanceText", "UIHandler.rpText",
      "UIHandler.rpMenuText", "UIHandler.thrustPrcntgText", "UIHandler.fuelProgressBar",
      "UIHandler.sourceProgressBar", "UIHandler.buttonRlFF", "UIHandler.leftThrust", "UIHandler.rightThrust",
      "UIHandler.midThrust", "UIHandler.speedText", "UIHandler.fuelPerSecText", "UIHandler.RpPerSecText",
      "UIHandler.sourcePerSecText", "UIHandler.fuelPerTimeText", "UIHandler.LabSpeedText", "UIHandler.LabFuelText",
      "UIHandler.LabRpText", "UIHandler.LabGatherText", "UIHandler.OpenRL", "UIHandler.CloseRL", "UIHandler.RLTab",
      "UIHandler.QJTab", "UIHandler.AddRP", "LabHandler.upgradeEngineButton", "LabHandler.upgradeGatherButton",
      "LabHandler.upgradeFuelButton", "LabHandler.upgradeScienceButton", "LabHandler.upgradeNewEngineButton",
      "LabHandler.engineLevel", "LabHandler.gatherLevel", "LabHandler.fuelLevel", "LabHandler.scienceLevel",
      "LabHandler.engineMLevel", "LabHandler.engineCost", "LabHandler.gatherCost", "LabHandler.fuelCost",
      "LabHandler.scienceCost", "LabHandler.newEngineCost", "LabHandler.engineFuelBurnText",
      "LabHandler.fuelSourceNeedText", "LabHandler.UpgradeEngine", "LabHandler.UpgradeGather",
      "LabHandler.UpgradeFuel", "LabHandler.UpgradeResearchLab", "LabHandler.UpgradeNewEngine",
      "QuestHandler.questGoalText", "QuestHandler.progressGoalText", "QuestHandler.percentageText",
      "QuestHandler.missionText", "QuestHandler.progressBar", "QuestHandler.thrustButton",
      "QuestHandler.thrustProgressBar", "QuestHandler.leftThruster", "QuestHandler.rightThruster",
      "QuestHandler.iconRewardQuest", "QuestHandler.CompleteMission", "GoalHandler.missionName",
      "GoalHandler.missionDesc", "GoalHandler.distanceText", "GoalHandler.progressBar",
      "PrestigeHandler.currentBonusText", "PrestigeHandler.bonusAfterText", "PrestigeHandler.buttonText",
      "PrestigeHandler.buttonPrestige", "PrestigeHandler.AskLeap",
  };
  for (const char* address : addresses) {
    const json answer = s.Run({{"cmd", "control"}, {"path", address}});
    // A failure does not end the loop, so one run reports the broken addresses together. The two
    // addresses at the end must fail, which shows that ok is not granted to whatever is asked.
    EXPECT_EQ(answer["ok"], true) << address << ": " << answer.dump();
  }
  // Bound to no control.
  for (const char* address : {"QuestHandler.MissionPickerButton", "UIHandler.SliderControl"})
    EXPECT_EQ(s.Run({{"cmd", "control"}, {"path", address}})["ok"], false) << address;
}

TEST(VoyageContent, TheCanvasPlacesItsCardsSideBySideBelowTheTabBar) {
  SceneSession s;
  s.Frames(1, 0);
  struct Area {
    std::string path;
    engine::Rect rect;  // in canvas units
  };
  std::vector<Area> areas;
  // The areas of the canvas, found through the grouping objects that have no rectangle (the
  // adverts' button sits on this canvas too).
  std::function<void(const engine::GameObject&)> collect = [&](const engine::GameObject& parent) {
    // An object without a rectangle is searched further down. One with a rectangle is recorded and
    // not entered, because contents lying inside it would count as overlaps.
    for (const auto& child : parent.children()) {
      if (!child->activeInHierarchy() || child->visual == "space-backdrop") continue;
      if (!child->rect) {
        collect(*child);
        continue;
      }
      const engine::Vector3 at = child->position();
      // The rectangle is relative to the object's position, so the two are added: at x = 300 with
      // edges -100 and 100 the area runs from 200 to 400.
      areas.push_back({child->Path(), {at.x + child->rect->xMin, at.x + child->rect->xMax,
                                       at.y + child->rect->yMin, at.y + child->rect->yMax}});
    }
  };
  collect(engine::Resolve(*s.engine().scene(), "Voyage"));
  // Without this an empty list would pass, as the loops below would have nothing to compare.
  ASSERT_GE(areas.size(), 5u);
  constexpr float kTabBar = 96;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const engine::Rect& a = areas[i].rect;
    // With y growing upwards, the top 96 of 1080 units are left to the tab bar, so a card may
    // reach up to 984.
    EXPECT_TRUE(a.xMin >= 0 && a.xMax <= 1920 && a.yMin >= 0 && a.yMax <= 1080 - kTabBar) << areas[i].path;
    // Starting at i + 1 compares a pair once and keeps an area from being compared with itself.
    for (std::size_t j = i + 1; j < areas.size(); ++j) {
      const engine::Rect& b = areas[j].rect;
      // Being clear on one side is enough, and touching edges count as apart: a card ending at x =
      // 600 may have a neighbour starting at 600.
      const bool apart = a.xMax <= b.xMin || b.xMax <= a.xMin || a.yMax <= b.yMin || b.yMax <= a.yMin;
      EXPECT_TRUE(apart) << areas[i].path << " overlaps " << areas[j].path;
    }
  }
}

}  // namespace
}  // namespace longhaul::testing::voyage
