/*
 * Checks the effects layer, which watches a scene from outside and turns changes into slides,
 * sound cues, banners and star movement. Update compares what the scene shows now with what it
 * showed before, so a first Update only sets the starting point. TakeCues hands over the cues
 * gathered so far and empties the list, which is why some tests call it just to discard earlier
 * sounds. The later tests drive the real game scene through clicks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "engine/Engine.h"
#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "frontend/view/Effects.h"
#include "frontend/view/RichText.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

using frontend::Cue;

// A small scene with one sliding panel, the two players that open and close it, and a money label.
// The scene owns the objects; the pointers here only refer to them.
struct PanelScene {
  engine::Engine engine;
  engine::GameObject* panel = nullptr;
  engine::FeedbackPlayer* show = nullptr;
  engine::FeedbackPlayer* hide = nullptr;
  engine::Text* money = nullptr;

  PanelScene() {
    // The builder runs on each load and refills the pointers, so after a second LoadSceneNow they
    // refer to the new objects. It captures this, so the struct must stay where it was
    // constructed.
    engine.RegisterScene(0, [this](engine::Scene& scene) {
      engine::GameObject& root = scene.CreateObject("Garage");
      panel = &scene.CreateObject("Panel", &root);
      panel->rect = engine::Rect{-100, 100, -50, 50};
      show = &scene.CreateObject("Show", &root).AddComponent<engine::FeedbackPlayer>();
      show->effect = "slide-in";
      show->target = panel;
      hide = &scene.CreateObject("Hide", &root).AddComponent<engine::FeedbackPlayer>();
      hide->effect = "slide-out";
      hide->target = panel;
      engine::GameObject& label = scene.CreateObject("Money", &root);
      label.visual = "money";
      money = &label.AddComponent<engine::Text>();
      money->text = "$10";
    });
    engine.LoadSceneNow(0);
  }
  engine::Scene& scene() { return *engine.scene(); }
};

bool Has(const std::vector<Cue>& cues, Cue cue) { return std::find(cues.begin(), cues.end(), cue) != cues.end(); }

TEST(Effects, APanelThatSlidesInIsClosedUntilOpenedAndClosedOnceItSlidesOut) {
  PanelScene s;
  frontend::Effects fx;
  fx.Update(s.scene(), 0.016f);
  EXPECT_TRUE(fx.IsClosed(s.panel)) << "never opened: closed, so nothing on it can be pressed";

  s.show->PlayFeedbacks();
  fx.Update(s.scene(), 0.016f);
  EXPECT_FALSE(fx.IsClosed(s.panel));
  // One frame of 0.016 seconds leaves the panel partway through its slide; the half second further
  // down finishes it.
  EXPECT_GT(fx.Of(s.panel).dx, 0) << "it slides in from the right";
  EXPECT_TRUE(Has(fx.TakeCues(), Cue::Whoosh));
  fx.Update(s.scene(), 0.5f);
  EXPECT_EQ(fx.Of(s.panel).dx, 0);

  s.hide->PlayFeedbacks();
  fx.Update(s.scene(), 0.016f);
  EXPECT_TRUE(fx.IsClosed(s.panel)) << "out of reach from the moment it starts to leave";
  EXPECT_TRUE(fx.IsGhost(s.panel)) << "but still drawn while it slides out";
  fx.Update(s.scene(), 0.5f);
  EXPECT_FALSE(fx.IsGhost(s.panel));

  // After a reset the new scene's panel starts closed too, wherever it was built.
  s.show->PlayFeedbacks();
  fx.Update(s.scene(), 0.5f);
  ASSERT_FALSE(fx.IsClosed(s.panel));
  // The reload replaces the panel, and the new object may even get the old one's address, so a
  // pointer alone cannot tell that the open state no longer applies.
  s.engine.LoadSceneNow(0);
  fx.Update(s.scene(), 0.016f);
  EXPECT_TRUE(fx.IsClosed(s.panel));
  EXPECT_TRUE(s.panel->activeSelf()) << "closed for the window; the scene keeps it as the game left it";
}

TEST(Effects, MoneyThatGrowsRingsACoinAndMoneySpentDoesNot) {
  PanelScene s;
  frontend::Effects fx;
  fx.Update(s.scene(), 0.016f);
  fx.TakeCues();
  struct Step {
    const char* text;
    bool coin;
  };
  // Each text is compared with the one before it, the first with the scene's $10. Amounts count by
  // value, suffix included: $999 to $1.00 K is growth though the number shrinks, and $1.00 K to
  // $950 is spending though it grows. An unchanged text rings nothing.
  const Step steps[] = {{"$12", true}, {"$11", false}, {"$999", true}, {"$1.00<size=70%>K</size>", true},
                        {"$950", false}, {"$2.10<size=70%>M</size>", true}, {"$2.10<size=70%>M</size>", false}};
  for (const Step& step : steps) {
    s.money->text = step.text;
    fx.Update(s.scene(), 0.5f);
    EXPECT_EQ(Has(fx.TakeCues(), Cue::Coin), step.coin) << step.text;
  }
}

TEST(Effects, ATapTapsAButtonClicksAndMoneySpentAtAPressRingsTheTillOnce) {
  PanelScene s;
  frontend::Effects fx;
  engine::GameObject& target = s.scene().CreateObject("Target");
  target.visual = "tap-target";
  fx.Update(s.scene(), 0.016f);
  fx.TakeCues();

  // The pressed object's visual picks the sound: a tap-target gives Tap, while the panel, which
  // has no such visual, gives Click.
  fx.Punch(&target);
  EXPECT_EQ(fx.TakeCues(), std::vector<Cue>{Cue::Tap});
  s.money->text = "$5";
  fx.Update(s.scene(), 0.016f);
  EXPECT_FALSE(Has(fx.TakeCues(), Cue::Purchase)) << "a tap is no purchase";

  // A press allows one purchase sound. The drop to $4 uses it up, so the drop to $3 one frame
  // later stays silent.
  fx.Punch(s.panel);
  EXPECT_EQ(fx.TakeCues(), std::vector<Cue>{Cue::Click});
  s.money->text = "$4";
  fx.Update(s.scene(), 0.016f);
  EXPECT_TRUE(Has(fx.TakeCues(), Cue::Purchase));
  s.money->text = "$3";
  fx.Update(s.scene(), 0.016f);
  EXPECT_FALSE(Has(fx.TakeCues(), Cue::Purchase)) << "a price paid over frames (the pump) rings once";

  fx.Punch(s.panel);
  // A whole second is more than a press waits for its price; the 0.016 seconds above was within
  // that time.
  fx.Update(s.scene(), 1.0f);
  fx.TakeCues();
  s.money->text = "$2";
  fx.Update(s.scene(), 0.016f);
  EXPECT_FALSE(Has(fx.TakeCues(), Cue::Purchase)) << "money that goes long after a press is not its price";
}

}  // namespace
}  // namespace longhaul::testing

namespace longhaul::testing {
namespace {

TEST(Effects, APassedGoalChimesAndShowsItsNameInABannerForAMoment) {
  engine::Engine engine;
  engine::Text* goal = nullptr;
  engine.RegisterScene(0, [&](engine::Scene& scene) {
    engine::GameObject& label = scene.CreateObject("GoalName", &scene.CreateObject("Road"));
    label.visual = "goal";
    goal = &label.AddComponent<engine::Text>();
    goal->text = "Millbrook Junction";
  });
  engine.LoadSceneNow(0);
  frontend::Effects effects;
  effects.Update(*engine.scene(), 0.1f);
  EXPECT_FALSE(effects.banner()) << "the first goal seen is not one passed";
  // The banner names the goal that has just left the label, so the effects must remember the
  // earlier text and not read the new one.
  goal->text = "Harlow Crossing";
  effects.Update(*engine.scene(), 0.1f);
  ASSERT_TRUE(effects.banner());
  EXPECT_EQ(effects.banner()->text, "Passed Millbrook Junction");
  EXPECT_EQ(effects.banner()->canvas, engine.scene()->FindByPath("Road"));
  EXPECT_TRUE(Has(effects.TakeCues(), frontend::Cue::Chime));
  // Thirty updates of 0.1 make 3 seconds, longer than the banner stays.
  for (int i = 0; i < 30; ++i) effects.Update(*engine.scene(), 0.1f);
  EXPECT_FALSE(effects.banner());
}

}  // namespace
}  // namespace longhaul::testing


namespace longhaul::testing {
namespace {

TEST(Effects, TheStarsStreamFasterAsTheShipFliesFaster) {
  // Flies for 1.2 seconds at the given speed, in an engine of its own, and returns how far the
  // stars moved in total.
  auto streamed = [](const char* speed) {
    engine::Engine engine;
    engine.RegisterScene(0, [&](engine::Scene& scene) {
      engine::GameObject& label = scene.CreateObject("Speed", &scene.CreateObject("Voyage"));
      label.visual = "ship-speed";
      label.AddComponent<engine::Text>().text = speed;
    });
    engine.LoadSceneNow(0);
    frontend::Effects fx;
    double travel = 0;
    float last = 0;
    for (int i = 0; i < 120; ++i) {
      fx.Update(*engine.scene(), 0.01f);
      const float now = fx.starTravel();
      EXPECT_TRUE(now >= 0 && now < 1) << speed;
      // starTravel wraps from just under 1 back to 0, so a smaller value than last time means one
      // wrap: from 0.9 to 0.1 adds 0.2. This holds only while a single frame moves less than a
      // full turn.
      travel += now >= last ? now - last : now + 1 - last;
      last = now;
    }
    return travel;
  };
  // The fast speed is 2,500 with its suffix. Read as a bare 2.50 it would be slower than 8, and
  // the comparison below would fail.
  const double standing = streamed("V = 0 km/s"), slow = streamed("V = 8 km/s"), fast = streamed("V = 2.50<size=70%>K</size> km/s");
  EXPECT_GT(standing, 0) << "the far stars drift even while the ship stands";
  EXPECT_GT(slow, standing * 5);
  EXPECT_GT(fast, slow * 2);
  // A speed that is not a number counts as standing still. Exact equality works because both runs
  // add up the same steps.
  EXPECT_EQ(streamed("V = NaN km/s"), standing);
}

// Frames of the real scene, each seen by the window's effects as the window sees them.
void Watch(SceneSession& s, frontend::Effects& fx, int frames) {
  for (int i = 0; i < frames; ++i) {
    s.Frames(1);
    // The game's frame comes first, so the effects see its result. The scene is fetched anew each
    // time because a frame may have loaded another one, leaving an older reference dangling.
    fx.Update(*s.engine().scene(), 1.0f / 60);
  }
}

// Clicks each in turn, a couple of watched frames apart, as a player would.
void ClickInTurn(SceneSession& s, frontend::Effects& fx, std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    s.Click(path);
    Watch(s, fx, 2);
  }
}

TEST(Effects, AClickerLevelUpAndALeapEachGetTheirMomentAndAPrestigeOrTheFirstSightDoNot) {
  SceneSession s;
  frontend::Effects fx;
  Watch(s, fx, 3);
  EXPECT_FALSE(fx.banner()) << "the level and the bonus a new game opens on are no news";

  s.Set("ModelPrestige._moneyStolen", 60);
  ClickInTurn(s, fx, {"Clicker/Finance/MoneyTap", "Clicker/BalanceCard/NextLevelButton"});
  ASSERT_TRUE(fx.banner());
  EXPECT_EQ(fx.banner()->moment, frontend::Effects::Moment::LevelUp);
  EXPECT_EQ(fx.banner()->text, "Level up: Purse Snatcher");
  EXPECT_EQ(fx.banner()->canvas, s.engine().scene()->FindByPath("Clicker"));
  EXPECT_TRUE(Has(fx.TakeCues(), Cue::Chime));
  // At 60 frames a second, 200 frames are about 3.3 seconds, enough for the banner to go. It must
  // be gone, or the next check could not tell a new banner from this one.
  Watch(s, fx, 200);
  ASSERT_FALSE(fx.banner());

  // The leap loads the scene again with the bonus it offered.
  s.Set("ModelStuff._distance", 60'000'000);
  s.Set("ModelStuff._lifeTimeDistance", 9e10);
  Watch(s, fx, 2);
  ClickInTurn(s, fx, {"Voyage/Readouts/LabButton", "Voyage/LabMenu/LeapTab", "Voyage/LabMenu/LeapGroup/LeapButton",
                      "Overlay/ConfirmDialog/ConfirmButton"});
  Watch(s, fx, 3);
  ASSERT_TRUE(fx.banner());
  EXPECT_EQ(fx.banner()->moment, frontend::Effects::Moment::Leap);
  // The notation wraps its suffix in size markup, so the text is compared without it.
  EXPECT_EQ(frontend::PlainText(fx.banner()->text), "Leap! Research bonus 3.10 K%");
  EXPECT_EQ(fx.banner()->canvas, s.engine().scene()->FindByPath("Voyage"));
  Watch(s, fx, 200);
  ASSERT_FALSE(fx.banner());

  // The clicker's prestige loads the scene too, and keeps the research bonus: no leap.
  s.Set("ModelPrestige._moneyStolen", 1e6);
  Watch(s, fx, 2);
  ClickInTurn(s, fx, {"Clicker/PrestigeCard/PrestigeButton", "Overlay/ConfirmDialog/ConfirmButton"});
  Watch(s, fx, 20);
  // A click that did nothing would raise no banner either, so the level is checked first to prove
  // that the prestige happened.
  EXPECT_EQ(s.Get("ModelPrestige._level"), 0) << "the prestige went through";
  EXPECT_FALSE(fx.banner());
}

}  // namespace
}  // namespace longhaul::testing
