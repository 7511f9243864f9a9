#include <gtest/gtest.h>

#include "engine/Engine.h"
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

  Window() { Frames(1); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      session.Frames(1, dt);
      effects.Update(*session.engine().scene(), dt);
      view.BeginFrame();
      frontend::ArtContext ctx{painter, images, effects, router.interaction(), 0, frontend::Rgba{}};
      view.DrawCanvas(ctx, *session.engine().scene(), frontend::Tab::Road);
      frontend::Chrome::TabBar(ctx, view, *session.engine().scene(), chrome);
      view.DrawOverlay(ctx, *session.engine().scene());
    }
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

}  // namespace
}  // namespace longhaul::testing
