/*
 * Plays the garage popup's advert offer next to the ship's own watch button, both served by the
 * session's one scripted service. The popup's button starts when the popup first opens, waits 2 s,
 * loads for half a second and can then be tapped. A completed view pays the money bonus, fills the
 * tank and closes the popup, while a skipped one changes nothing but the button. Request totals
 * are shared by both buttons, so each expected count includes the ship's first load.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/game/ads/AdsTestSupport.h"

namespace longhaul::testing::ads {
namespace {

const std::string kGarageWatch = "GarageAdOffer.watchButton";
const std::string kPopup = "GarageManager.ad_popup";

TEST(GarageAdOffer, ACompletedAdvertPaysTheOfferAndFillsTheTankWithoutTheShipsBonus) {
  SceneSession s;
  engine::ScriptedAdService& service = ScriptedAds(s);
  // Small known balances make the reward visible: 7 plus the bonus of 12 x 20 = 240 must end at
  // 247, and a second payment would give 487.
  s.Set("ModelMoney._money", 7);
  s.Set("ModelMoney._fuel", 2);
  ToFirstLoadAnswer(s);
  EXPECT_EQ(service.loadRequests(), 1) << "the popup's advert waits until the popup first opens";
  EXPECT_FALSE(Interactable(s, kGarageWatch));

  s.Click("GarageManager.ShowAdPopup");  // the offer button also prepares the offer's text
  s.Frames(1, kStep);
  // Taken at zero length so that the button's 2 s wait begins here and the steps below land
  // exactly on its end.
  s.Frames(1, 0);  // the watch button starts with the popup
  EXPECT_TRUE(Active(s, kPopup));
  const double bonus = GetDouble(s, "ModelUpgrades._adBonus");
  EXPECT_EQ(bonus, 12.0 * 20);
  Seconds(s, 2);
  EXPECT_EQ(s.Text(kGarageWatch), "LOADING...");
  EXPECT_FALSE(Interactable(s, kGarageWatch));
  Seconds(s, 0.5f);
  EXPECT_EQ(s.Text(kGarageWatch), "WATCH");
  ASSERT_TRUE(Interactable(s, kGarageWatch));

  s.Click(kGarageWatch);
  s.Frames(1, kStep);
  EXPECT_FALSE(Interactable(s, kGarageWatch));
  Seconds(s, 0.5f);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 7 + bonus) << "paid once";
  // The fuel is compared as a float, so the tank's volume is narrowed in the same way before the
  // exact comparison.
  EXPECT_EQ(GetFloat(s, "ModelMoney._fuel"), static_cast<float>(GetDouble(s, "ModelMoney._fuelVolume")));
  EXPECT_FALSE(Active(s, kPopup));
  EXPECT_EQ(s.Get("ModelStuff._isAdActive"), false);
  EXPECT_EQ(GetDouble(s, "ModelStuff._adMult"), 1.0);
  EXPECT_EQ(service.showRequests(), 1);
  // One load for the ship's button, one for the popup's first advert and one after the reward.
  EXPECT_EQ(service.loadRequests(), 3) << "the offer loads its next advert";
  EXPECT_TRUE(Interactable(s, kWatch)) << "the ship's watch button is untouched";
}

TEST(GarageAdOffer, ASkippedAdvertPaysNothingAndLeavesTheOfferDisabled) {
  SceneSession s;
  engine::ScriptedAdService& service = ScriptedAds(s);
  ToFirstLoadAnswer(s);
  s.Click("GarageManager.ShowAdPopup");
  s.Frames(1, kStep);
  s.Frames(1, 0);
  Seconds(s, 2.5f);
  ASSERT_TRUE(Interactable(s, kGarageWatch));
  const double money = GetDouble(s, "ModelMoney._money");
  service.ScriptNextShow({engine::ScriptedAdService::Outcome::Kind::Skip, ""});
  s.Click(kGarageWatch);
  // Five seconds outlast the half-second answer and also another 2 s wait with its load, so a
  // retry would show in the request count.
  Seconds(s, 5);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), money);
  EXPECT_TRUE(Active(s, kPopup));
  EXPECT_FALSE(Interactable(s, kGarageWatch));
  EXPECT_EQ(service.loadRequests(), 2);
}

}  // namespace
}  // namespace longhaul::testing::ads
