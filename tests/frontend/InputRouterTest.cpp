/*
 * Drives the real scene through the input router the way a window would and checks what pointers
 * and held keys reach. Window ties the parts together: a frame runs the game, updates the effects
 * and draws into a fake painter, and the view keeps the boxes it drew, against which the router
 * resolves the next pointer. A frame must therefore be drawn before a touch, and another must run
 * after it before the game's answer is read. The tests cover dialogs, pedals, the garage, passing
 * vehicles, clouds, paid taps, the slider and scene reloads. Most begin by closing the offline
 * window, which otherwise takes the touches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"
#include "frontend/shell/InputRouter.h"
#include "frontend/view/Chrome.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/RichText.h"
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
  // Built from the session's host and the effects, so it has to be declared after both: members
  // are initialised in the order they are declared. The callback captures this, so a Window must
  // stay where it was created.
  frontend::InputRouter router{session.console().host(), effects, [this](const std::string& l) { log.push_back(l); }};

  frontend::Tab tab = frontend::Tab::Road;

  // Draws one frame at once, so the view already has something to hit when a test sends its first
  // pointer.
  Window() { Frames(1); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      // The game runs before the drawing, so the next pointer is tested against the state the game
      // has just reached. A dt of zero gives a frame in which no time passes.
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
  // Presses and lifts against the same drawn frame, then runs one frame so that the game can act
  // on the tap. A test that must not let time pass sends the two pointer calls itself.
  void Tap(Point at) {
    router.PointerDown(0, at, view);
    router.PointerUp(0, at, view);
    Frames(1);
  }
};

// Canvas points (y down) of what the road shows.
constexpr Point kGas{1760, 950}, kBrake{160, 950}, kGarageToggle{1480, 950}, kTopSpeedBuy{1740, 338};

// Looks the instance up on each call instead of keeping a reference, which matters after a reload
// has replaced the scene's objects.
roadtrip::CarManager& Car() { return *roadtrip::CarManager::instance; }

TEST(WindowInput, TheDimBehindADialogTakesThePointerAndEscClosesTheDialog) {
  Window w;
  ASSERT_TRUE(Active(w.session, "OfflineManager.offlineMenu")) << "a fresh start shows the offline window";
  w.router.PointerDown(0, kGas, w.view);
  w.router.HoldKey("pedal-gas", true, w.view);
  w.Frames(30);
  EXPECT_FALSE(Car().gasIsOn) << "neither a pointer nor a key reaches under the dialog";
  // Both the finger and the key are let go before the dialog closes, so the gas further down can
  // only come from a new press.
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
  // Holds are counted per action: two downs and one up leave one, so the brake stays on.
  // ReleaseAll then clears what is left without a matching key up.
  w.router.HoldKey("pedal-brake", false, w.view);
  w.Frames(1);
  EXPECT_TRUE(Car().brakeisOn) << "one of the two keys is still down";
  w.router.ReleaseAll();
  w.Frames(1);
  EXPECT_FALSE(Car().brakeisOn);
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(w.log.empty()) << w.log.front();
}

TEST(WindowInput, TheClosedGarageCannotBeTouchedAndTheGasPedalClosesIt) {
  Window w;
  // Plenty of money, so a level that stays at 0 shows that the button was out of reach and not
  // that it was too dear.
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
  // The same point bought a level while the garage was open; the level staying at 1 shows that
  // closing it with the pedal also takes its buttons out of reach.
  w.Tap(kTopSpeedBuy);
  EXPECT_EQ(GetDouble(w.session, "ModelUpgrades._maxSpeedLevel"), 1.0);
}

// What the view drew for an object and everything under it.
frontend::Box DrawnWhole(const frontend::SceneView& view, const engine::GameObject& object) {
  std::optional<frontend::Box> all = view.DrawnBox(&object);
  for (const auto& child : object.children()) {
    const frontend::Box b = DrawnWhole(view, *child);
    // A child with nothing drawn in its whole subtree comes back as an empty box. Merging it would
    // stretch the union to the canvas origin.
    if (b.w <= 0) continue;
    if (!all) all = b;
    const float x = std::min(all->x, b.x), y = std::min(all->y, b.y);
    // The union is built from edges, not widths: x 10 to 30 joined with x 25 to 35 gives x 10 and
    // a width of 25.
    all = frontend::Box{x, y, std::max(all->right(), b.right()) - x, std::max(all->bottom(), b.bottom()) - y};
  }
  return all.value_or(frontend::Box{});
}

bool Overlap(frontend::Box a, frontend::Box b) {
  // The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at x
  // 100 and one starting there are clear of each other.
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

TEST(WindowInput, PassingVehiclesEnterWhollyInViewClearOfTheControlsAndTakeATapAnywhereOnThem) {
  Window w;
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  w.session.Set("ModelMoney._maxSpeed", 30);
  // A large tank, part full: the fuel lasts while the gas is held through the long wait, and there
  // is still room for what a tapped vehicle pays.
  w.session.Set("ModelMoney._fuelVolume", 5000);
  w.session.Set("ModelMoney._fuel", 4000);
  w.router.PointerDown(1, kGas, w.view);
  for (const char* lane : {"Road/FarCar", "Road/CloseCar"}) {
    const engine::GameObject* container = w.session.engine().scene()->FindByPath(lane);
    ASSERT_TRUE(container);
    // Waits for a vehicle to appear, for at most 2400 frames of 0.05 seconds, which is two minutes
    // of game time per lane. The loop stops at the first child, while the vehicle is still
    // entering.
    for (int i = 0; i < 2400 && container->children().empty(); ++i) w.Frames(1, 0.05f);
    ASSERT_FALSE(container->children().empty()) << lane;
    w.Frames(1, 0.0f);
    const engine::GameObject& vehicle = *container->children().front();
    const frontend::Box whole = DrawnWhole(w.view, vehicle);
    SCOPED_TRACE(vehicle.Path());
    EXPECT_GE(whole.x, 0);
    EXPECT_LE(whole.right(), frontend::kCanvasWidth);
    EXPECT_GE(whole.y, frontend::kTabBarHeight);
    EXPECT_LE(whole.bottom(), frontend::kCanvasHeight);
    for (const char* control : {"//GasPedal", "//BrakePedal", "//GarageToggle", "Road/Hud/Card"}) {
      const std::optional<frontend::Box> box = w.view.DrawnBox(&w.session.console().host().Resolve(control));
      ASSERT_TRUE(box) << control;
      EXPECT_FALSE(Overlap(whole, *box)) << control << " covers the vehicle as it enters";
    }
    // The lowest middle point of the drawing is a wheel's, not the body's box.
    const double before = GetDouble(w.session, "ModelMoney._fuel");
    // Three tenths of the width left of the centre and 4 units above the bottom edge: for a
    // drawing 200 wide centred at x 500, that is x 440.
    const Point wheel{whole.cx() - whole.w * 0.3f, whole.bottom() - 4};
    w.router.PointerDown(0, wheel, w.view);
    w.router.PointerUp(0, wheel, w.view);
    // No time passes in this frame, so the held gas has no time to burn fuel and the rise comes
    // from the tap.
    w.Frames(1, 0.0f);
    EXPECT_GT(GetDouble(w.session, "ModelMoney._fuel"), before) << "a tap on a wheel pays like one on the body";
    ASSERT_FALSE(w.effects.floaters().empty());
    EXPECT_EQ(w.effects.floaters().back().text, "+0.5 L");
  }
  w.router.PointerUp(1, kGas, w.view);
}

TEST(WindowInput, ATappedCloudShowsWhatItPaidRisingFromIt) {
  Window w;
  w.router.PressTopmostClose(w.view);
  w.session.Set("ModelMoney._cashForDistance", 1000);
  const engine::GameObject* clouds = w.session.engine().scene()->FindByPath("Road/CloudContainer");
  ASSERT_TRUE(clouds);
  // Up to 600 frames of 0.05 seconds, half a minute, with no pedal held: clouds have to come while
  // the car stands still.
  for (int i = 0; i < 600 && clouds->children().empty(); ++i) w.Frames(1, 0.05f);
  ASSERT_FALSE(clouds->children().empty());
  w.Frames(1, 0.0f);
  const std::optional<frontend::Box> box = w.view.DrawnBox(clouds->children().front().get());
  ASSERT_TRUE(box);
  const double before = GetDouble(w.session, "ModelMoney._money");
  w.Tap({box->cx(), box->cy()});
  const double paid = GetDouble(w.session, "ModelMoney._money") - before;
  ASSERT_EQ(w.effects.floaters().size(), 1u);
  const frontend::Effects::Floater& f = w.effects.floaters().front();
  // The text shows whole dollars with the cents cut off, so 12.7 would read +$12. A cloud that
  // paid nothing still leaves a floater, with empty text.
  EXPECT_EQ(f.text, paid > 0 ? "+$" + std::to_string(static_cast<long long>(paid)) : "") << "a puff for nothing";
  EXPECT_NEAR(f.x, box->cx(), 1);
  // Runs two frames past the floater's lifetime, so rounding in the frame count cannot leave it
  // alive.
  w.Frames(static_cast<int>(frontend::Effects::kFloatSeconds * 60) + 2);
  EXPECT_TRUE(w.effects.floaters().empty());
}

TEST(WindowInput, AClickerTapShowsWhatATapEarnsAtTheFinger) {
  Window w;
  w.tab = frontend::Tab::Clicker;
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  const engine::GameObject& tap = w.session.console().host().Resolve("//MoneyTap");
  const std::optional<frontend::Box> box = w.view.DrawnBox(&tap);
  ASSERT_TRUE(box);
  // Deliberately off the centre of the tap area: a text placed at the middle of the object instead
  // of at the finger would fail the check on x.
  const Point finger{box->x + box->w * 0.3f, box->y + box->h * 0.7f};
  w.Tap(finger);
  ASSERT_EQ(w.effects.floaters().size(), 1u);
  const auto& floater = w.effects.floaters().front();
  EXPECT_EQ(floater.text, "+" + frontend::PlainText(w.session.Text("//IncomeText")));
  EXPECT_EQ(floater.x, finger.x);
  EXPECT_NEAR(floater.y, finger.y, 40) << "just above the finger, where the eye is";

  // Quick taps count up in one text instead of piling their texts on one another; a pause
  // starts a new one.
  for (int i = 0; i < 4; ++i) {
    // With the frame inside Tap, this makes seven frames or about 0.12 seconds between taps. The
    // first tap and these four then add up to a count of 5.
    w.Frames(6);
    w.Tap(finger);
  }
  ASSERT_EQ(w.effects.floaters().size(), 1u);
  EXPECT_EQ(w.effects.floaters().front().count, 5);
  w.Frames(static_cast<int>(frontend::Effects::kComboSeconds * 60) + 2);
  w.Tap(finger);
  // The old text is still rising when the new one starts, so both are in the list and back() is
  // the newer.
  ASSERT_EQ(w.effects.floaters().size(), 2u);
  EXPECT_EQ(w.effects.floaters().back().count, 1);
}

bool Within(const engine::GameObject* object, const engine::GameObject& root) {
  // Starts with the object itself, so a panel counts as within itself. A null object gives false.
  for (; object != nullptr; object = object->parent())
    if (object == &root) return true;
  return false;
}

const engine::GameObject* ControlAt(const frontend::SceneView& view, Point at) {
  const frontend::HitTarget* hit = view.HitAt(at);
  // A blocker, such as the dim behind a dialog, counts as no control. Otherwise the walk goes up
  // from the hit object to the nearest button, toggle or slider, since the hit may land on a child
  // of the control.
  if (!hit || hit->blocker || !hit->object) return nullptr;
  for (const engine::GameObject* o = hit->object; o != nullptr; o = o->parent())
    if (o->GetComponent<engine::Button>() || o->GetComponent<engine::Toggle>() || o->GetComponent<engine::Slider>())
      return o;
  return nullptr;
}

TEST(WindowInput, WhatAnOpenPanelCoversCannotBeTouched) {
  struct Case {
    const char* name;
    frontend::Tab tab;
    std::vector<const char*> open;  // clicks (or a toggle switched on) that open it, after the offline window is closed
    const char* panel;              // its object
    bool modal;                     // dims the whole canvas; else it covers its own box
  };
  const Case cases[] = {
      {"offline window", frontend::Tab::Road, {}, "OfflineManager.offlineMenu", true},
      {"garage", frontend::Tab::Road, {"GarageManager.garageButton"}, "Road/Garage/Panel", false},
      {"advert popup", frontend::Tab::Road, {"GarageManager.garageButton", "GarageManager.ShowAdPopup"},
       "GarageManager.ad_popup", true},
      {"research lab", frontend::Tab::Space, {"UIHandler.OpenRL"}, "UIHandler.RLMenu", true},
      {"ad menu", frontend::Tab::Space, {"AdHandler.ShowAdMenu"}, "AdHandler.adMenu", true},
      {"ad menu over the lab", frontend::Tab::Space, {"UIHandler.OpenRL", "AdHandler.ShowAdMenu"},
       "AdHandler.adMenu", true},
      {"settings", frontend::Tab::Clicker, {"SettingsPanel.Open"}, "SettingsPanel.panel", true},
      {"confirm dialog", frontend::Tab::Clicker, {"SettingsPanel.Open", "SettingsPanel.AskReset"}, "//ConfirmDialog",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    w.tab = c.tab;
    // The offline window case opens nothing, so the window that a fresh start shows has to stay;
    // the other cases close it first.
    if (!c.open.empty()) {
      w.router.PressTopmostClose(w.view);
      w.Frames(1);
    }
    for (const char* click : c.open) {
      // A path ending in Button is switched as a toggle, any other is clicked. In this table that
      // singles out the garage button.
      if (std::string_view(click).ends_with("Button")) w.session.Toggle(click, true);
      else w.session.Click(click);
      w.Frames(40);  // slid in
    }
    const engine::GameObject& panel = w.session.console().host().Resolve(c.panel);
    ASSERT_TRUE(panel.activeInHierarchy());
    const std::optional<frontend::Box> panelBox = w.view.DrawnBox(&panel);
    // A panel that is not modal covers just its own box, and the loop below reads that box without
    // checking it again.
    ASSERT_TRUE(c.modal || panelBox);
    int covered = 0;
    for (const frontend::HitTarget& hit : w.view.hits()) {
      if (!hit.object || Within(hit.object, panel)) continue;
      const engine::GameObject* control = ControlAt(w.view, {hit.box.cx(), hit.box.cy()});
      const Point centre{hit.box.cx(), hit.box.cy()};
      // Beside a panel that is not modal the scene stays usable, so targets whose centre lies
      // outside its box are left out.
      if (!c.modal && !panelBox->Contains(centre)) continue;
      if (hit.box.y + hit.box.h <= frontend::kTabBarHeight) continue;  // the tab bar is above every canvas
      // Counts the targets really tested. Without it, a view that recorded no hits would pass the
      // case without checking anything.
      ++covered;
      EXPECT_TRUE(control == nullptr || Within(control, panel)) << control->Path() << " can be touched";
    }
    EXPECT_GT(covered, 0) << "the panel covers something";
  }
}

TEST(WindowInput, TheAdvertButtonUnderTheOpenLabCannotBeTapped) {
  Window w;
  w.tab = frontend::Tab::Space;
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  w.session.Click("UIHandler.OpenRL");
  w.Frames(40);
  // The button is still drawn under the lab, so it has a box to aim at. Being drawn and being
  // touchable are separate questions for the view.
  const std::optional<frontend::Box> x2 = w.view.DrawnBox(&w.session.console().host().Resolve("AdHandler.openAdMenuButton"));
  ASSERT_TRUE(x2);
  w.Tap({x2->cx(), x2->cy()});
  w.Frames(5);
  EXPECT_FALSE(Active(w.session, "AdHandler.adMenu")) << "the ad menu does not open on top of the lab";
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
  // The game calls the garage closed one frame after the tap, while the effects still show its
  // panel sliding away. The buy button is thus visible at the moment it is tapped.
  ASSERT_FALSE(roadtrip::GarageManager::instance->garageIsOpen());
  ASSERT_TRUE(w.effects.IsGhost(&w.session.console().host().Resolve("Road/Garage/Panel"))) << "still sliding out";
  w.Tap(kTopSpeedBuy);
  EXPECT_EQ(GetDouble(w.session, "ModelUpgrades._maxSpeedLevel"), 0.0);
}

// Every object's active flag, by path: what a drawn frame must leave as the game left it.
std::map<std::string, bool> ActiveFlags(SceneSession& s) {
  std::map<std::string, bool> flags;
  // Takes the object's own flag, not the one combined with its parents, so a change shows up on
  // the object that was switched.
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
    // Runs the game alone, without the window's drawing, so the flags are recorded before any
    // drawn frame could touch them. The steps build on one another: the garage is opened, then
    // closed and drawn while it slides out.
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
  // Forty frames are about 0.67 seconds, longer than the half second of a long press. The tap must
  // be cancelled before the finger lifts, because the lift is what would buy.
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
  // The track is 904 wide, so a quarter of it puts the finger at 308 + 226 = 534.
  EXPECT_NEAR(w.session.Control("UIHandler.energySlider")["value"].get<double>(), 0.25, 0.01);
  // At x 1500 the finger is 1192 past the start of a track 904 long, about 1.32 of it, and the
  // value is held at 1.
  w.router.PointerMove(3, {1500, 990}, w.view);
  w.Frames(1);
  EXPECT_EQ(w.session.Control("UIHandler.energySlider")["value"].get<double>(), 1.0) << "dragged past the end it stops at the end";
  w.router.PointerUp(3, {1500, 990}, w.view);
  w.router.PointerMove(3, {308, 980}, w.view);
  w.Frames(1);
  EXPECT_EQ(w.session.Control("UIHandler.energySlider")["value"].get<double>(), 1.0) << "a lifted finger drags nothing";
}

// The router holds what a finger went down on, not its path: a scene loaded again in between
// has new objects under the old paths, which the finger never touched.
TEST(WindowInput, FingersDownAcrossASceneLoadPressAndTapNothingOfTheNewScene) {
  Window w;
  w.router.PressTopmostClose(w.view);
  w.Frames(1);
  w.router.PointerDown(0, kGas, w.view);  // queued, and the scene goes before its delivery
  w.router.PointerDown(1, kGarageToggle, w.view);
  w.session.Reload();
  w.Frames(2);
  EXPECT_FALSE(Car().gasIsOn) << "the new scene's pedal was never pressed";
  // The lifts come after the reload at the old positions, where the new scene has controls of its
  // own. The toggle staying off shows that a lift needs its press on the same object.
  w.router.PointerUp(1, kGarageToggle, w.view);
  w.router.PointerUp(0, kGas, w.view);
  w.Frames(30);
  EXPECT_FALSE(Car().gasIsOn);
  EXPECT_EQ(w.session.Control("GarageManager.garageButton")["isOn"], false) << "the lift tapped no new toggle";
  // The old presses must not linger in the host either, or a pointer would stay held with no
  // finger left to release it.
  EXPECT_TRUE(w.session.console().host().heldPointers().empty());
}

}  // namespace
}  // namespace longhaul::testing
