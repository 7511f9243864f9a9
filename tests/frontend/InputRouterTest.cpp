#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"
#include "frontend/shell/InputRouter.h"
#include "frontend/view/Chrome.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/SceneView.h"
#include "game/roadtrip/CarManager.h"
#include "game/roadtrip/GarageManager.h"
#include "host/GameHost.h"
#include "tests/frontend/FakePainter.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

using frontend::Point;

// Scene 0 as the window sees it: drawn (into nothing) every frame, so pointers land on what a
// player would see, with the window's effects running.
struct Window {
  SceneSession session;
  frontend::Effects effects;
  frontend::SceneView view;
  FakePainter painter;
  frontend::ImageBank images;
  frontend::ChromeModel chrome;
  std::vector<std::string> log;
  frontend::InputRouter router{session.console().host(), effects, [this](const std::string& l) { log.push_back(l); }};

  frontend::Tab tab = frontend::Tab::Road;

  Window() { Frames(1); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      session.Frames(1, dt);
      Draw(dt);
    }
  }
  // What the window does with a frame besides running the game: its effects and its drawing.
  void Draw(float dt) {
    effects.Update(*session.engine().scene(), dt);
    view.BeginFrame();
    frontend::ArtContext ctx{painter, images, effects, router.interaction(), 0, frontend::Rgba{}};
    view.DrawCanvas(ctx, *session.engine().scene(), tab);
    frontend::Chrome::TabBar(ctx, view, *session.engine().scene(), chrome);
    view.DrawOverlay(ctx, *session.engine().scene());
  }
  void Tap(Point at) {
    router.PointerDown(0, at, view);
    router.PointerUp(0, at, view);
    Frames(1);
  }
};

// Canvas points (y down) of what the road shows.
constexpr Point kGas{1760, 950}, kBrake{160, 950}, kGarageToggle{1480, 950}, kTopSpeedBuy{1740, 338};

roadtrip::CarManager& Car() { return *roadtrip::CarManager::instance; }

TEST(WindowInput, TheDimBehindADialogTakesThePointerAndEscClosesTheDialog) {
  Window w;
  ASSERT_TRUE(Active(w.session, "OfflineManager.offlineMenu")) << "a fresh start shows the offline window";
  w.router.PointerDown(0, kGas, w.view);
  w.router.HoldKey("pedal-gas", true, w.view);
  w.Frames(30);
  EXPECT_FALSE(Car().gasIsOn) << "neither a pointer nor a key reaches under the dialog";
  w.router.PointerUp(0, kGas, w.view);
  w.router.HoldKey("pedal-gas", false, w.view);

  EXPECT_TRUE(w.router.PressTopmostClose(w.view));
  w.Frames(1);
  EXPECT_FALSE(Active(w.session, "OfflineManager.offlineMenu"));
  w.router.PointerDown(0, kGas, w.view);
  w.Frames(30);
  EXPECT_TRUE(Car().gasIsOn);
  EXPECT_GT(GetFloat(w.session, "ModelMoney._speed"), 0.0f);
  w.router.PointerUp(0, kGas, w.view);
  w.Frames(1);
  EXPECT_FALSE(Car().gasIsOn);
}

TEST(WindowInput, EachFingerHoldsItsOwnPedalAndHeldKeysArePointersToo) {
  Window w;
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  w.router.PointerDown(0, kGas, w.view);
  w.router.PointerDown(7, kBrake, w.view);
  w.Frames(2);
  EXPECT_TRUE(Car().gasIsOn);
  EXPECT_TRUE(Car().brakeisOn);
  w.router.PointerUp(7, kBrake, w.view);
  w.Frames(1);
  EXPECT_TRUE(Car().gasIsOn);
  EXPECT_FALSE(Car().brakeisOn);
  w.router.PointerUp(0, kGas, w.view);

  w.router.HoldKey("pedal-brake", true, w.view);
  w.router.HoldKey("pedal-brake", true, w.view);  // Left and Down both held
  w.Frames(1);
  EXPECT_TRUE(Car().brakeisOn);
  w.router.HoldKey("pedal-brake", false, w.view);
  w.Frames(1);
  EXPECT_TRUE(Car().brakeisOn) << "one of the two keys is still down";
  w.router.ReleaseAll();
  w.Frames(1);
  EXPECT_FALSE(Car().brakeisOn);
  EXPECT_TRUE(w.log.empty()) << w.log.front();
}

TEST(WindowInput, TheClosedGarageCannotBeTouchedAndTheGasPedalClosesIt) {
  Window w;
  w.session.Set("ModelMoney._money", 1e6);
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  w.Tap(kTopSpeedBuy);
  EXPECT_EQ(GetDouble(w.session, "ModelUpgrades._maxSpeedLevel"), 0.0) << "the closed garage is out of reach";

  w.Tap(kGarageToggle);
  w.Frames(30);
  ASSERT_TRUE(roadtrip::GarageManager::instance->garageIsOpen());
  w.Tap(kTopSpeedBuy);
  EXPECT_EQ(GetDouble(w.session, "ModelUpgrades._maxSpeedLevel"), 1.0);

  w.router.PointerDown(0, kGas, w.view);
  w.Frames(30);
  w.router.PointerUp(0, kGas, w.view);
  EXPECT_FALSE(roadtrip::GarageManager::instance->garageIsOpen());
  EXPECT_EQ(w.session.Control("GarageManager.garageButton")["isOn"], false);
  w.Tap(kTopSpeedBuy);
  EXPECT_EQ(GetDouble(w.session, "ModelUpgrades._maxSpeedLevel"), 1.0);
}

TEST(WindowInput, TheGarageIsOutOfReachTheMomentItStartsToSlideOut) {
  Window w;
  w.session.Set("ModelMoney._money", 1e6);
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  w.Tap(kGarageToggle);
  w.Frames(30);
  ASSERT_TRUE(roadtrip::GarageManager::instance->garageIsOpen());
  w.Tap(kGarageToggle);
  ASSERT_FALSE(roadtrip::GarageManager::instance->garageIsOpen());
  ASSERT_TRUE(w.effects.IsGhost(&w.session.console().host().Resolve("Road/Garage/Panel"))) << "still sliding out";
  w.Tap(kTopSpeedBuy);
  EXPECT_EQ(GetDouble(w.session, "ModelUpgrades._maxSpeedLevel"), 0.0);
}

// Every object's active flag, by path: what a drawn frame must leave as the game left it.
std::map<std::string, bool> ActiveFlags(SceneSession& s) {
  std::map<std::string, bool> flags;
  for (engine::GameObject* o : s.engine().scene()->Objects()) flags[o->Path()] = o->activeSelf();
  return flags;
}

TEST(WindowInput, DrawingFramesChangesNothingInTheScene) {
  Window w;  // its first frame saw the closed garage for the first time
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  EXPECT_TRUE(Active(w.session, "Road/Garage/Panel")) << "the window's closed garage is still the game's";
  // Each step runs one frame of the game, then draws a few frames that must leave the scene alone.
  const std::function<void()> steps[] = {
      [] {},
      [&] { w.session.Toggle("GarageManager.garageButton", true); },
      [&] { w.session.Toggle("GarageManager.garageButton", false); },
  };
  for (const auto& step : steps) {
    step();
    w.session.Frames(1);
    const auto before = ActiveFlags(w.session);
    for (int i = 0; i < 20; ++i) w.Draw(1.0f / 60.0f);
    EXPECT_EQ(ActiveFlags(w.session), before);
  }
}

TEST(WindowInput, AFingerThatLongPressedForAFullValueLiftsWithoutBuying) {
  Window w;
  w.session.Set("ModelMoney._money", 1e6);
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  w.Tap(kGarageToggle);
  w.Frames(30);
  ASSERT_TRUE(roadtrip::GarageManager::instance->garageIsOpen());
  w.router.PointerDown(5, kTopSpeedBuy, w.view);
  w.Frames(40);
  w.router.CancelTap(5);
  w.router.PointerUp(5, kTopSpeedBuy, w.view);
  w.Frames(1);
  EXPECT_EQ(GetDouble(w.session, "ModelUpgrades._maxSpeedLevel"), 0.0);
  w.Tap(kTopSpeedBuy);
  EXPECT_EQ(GetDouble(w.session, "ModelUpgrades._maxSpeedLevel"), 1.0) << "the next tap is a tap again";
}

TEST(WindowInput, AFingerDragsTheThrustSliderAndLetsGoWhereItStops) {
  Window w;
  w.router.PressTopmostClose(w.view);
  w.tab = frontend::Tab::Space;
  w.Frames(1);
  // The slider's track runs from x 308 to 1212 on the canvas, at y 980.
  w.router.PointerDown(3, {308 + 0.25f * 904, 980}, w.view);
  w.Frames(1);
  EXPECT_NEAR(w.session.Control("UIHandler.energySlider")["value"].get<double>(), 0.25, 0.01);
  w.router.PointerMove(3, {1500, 990}, w.view);
  w.Frames(1);
  EXPECT_EQ(w.session.Control("UIHandler.energySlider")["value"].get<double>(), 1.0) << "dragged past the end it stops at the end";
  w.router.PointerUp(3, {1500, 990}, w.view);
  w.router.PointerMove(3, {308, 980}, w.view);
  w.Frames(1);
  EXPECT_EQ(w.session.Control("UIHandler.energySlider")["value"].get<double>(), 1.0) << "a lifted finger drags nothing";
}

}  // namespace
}  // namespace longhaul::testing
