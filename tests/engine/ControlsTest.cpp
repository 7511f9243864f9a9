// Button, Toggle, Slider and Image: what the controls promise the game about their values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/Toggle.h"

namespace longhaul::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives each test an engine whose scene 0 is loaded and holds a single Panel. No test here runs a
// frame: setters and player input act on the controls at once. The panel pointer is borrowed from
// the scene and would dangle after another load.
class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() : engine(std::make_unique<FakeClock>(UtcTime{})) {
    engine.RegisterScene(0, [](Scene& s) { s.CreateObject("Panel"); });
    engine.LoadSceneNow(0);
    panel = engine.scene()->FindByPath("Panel");
  }
  // Puts a T on a new child of the panel. The reference belongs to that child, so it lasts as long
  // as the object does.
  template <class T>
  T& Add(const char* name) {
    return panel->AddChild(name).AddComponent<T>();
  }

  Engine engine;
  GameObject* panel = nullptr;
};

TEST_F(ControlsTest, SliderKeepsItsValueWithinRangeAndNotifiesOnlyChanges) {
  Slider& slider = Add<Slider>("Thrust");
  slider.SetRange(0, 10);
  std::vector<float> heard;
  slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  struct Case {
    float given, kept;
  };
  // The cases share one slider, so each starts from the value the last one left. NaN must end as
  // 0, which is both the range's minimum and the value held just before; it compares false with
  // both bounds, so a plain clamp would let it through.
  for (const Case c : {Case{3, 3}, Case{-5, 0}, Case{15, 10}, Case{kInf, 10}, Case{-kInf, 0},
                       Case{kNaN, 0}, Case{10, 10}}) {
    slider.SetValue(c.given);
    EXPECT_EQ(slider.value(), c.kept) << "given " << c.given;
  }
  // Only changes of the kept value are heard: infinity after 15 and NaN after -infinity are not.
  EXPECT_THAT(heard, ElementsAre(3, 0, 10, 0, 10));
}

TEST_F(ControlsTest, SliderRangeChangeClampsTheValue) {
  Slider& slider = Add<Slider>("Thrust");
  slider.SetRange(0, 10);
  slider.SetValueWithoutNotify(8);
  // The new range applies to the value already held: 8 drops to 5 here, and the 6..6 range below
  // lifts that 5 to 6.
  slider.SetRange(0, 5);
  EXPECT_EQ(slider.value(), 5);
  slider.SetRange(6, 2);  // a reversed range collapses onto its minimum
  EXPECT_EQ(slider.minValue(), 6);
  EXPECT_EQ(slider.maxValue(), 6);
  EXPECT_EQ(slider.value(), 6);
}

TEST_F(ControlsTest, ImageKeepsItsFillWithinZeroAndOne) {
  Image& image = Add<Image>("Bar");
  EXPECT_EQ(image.fillAmount(), 1);
  struct Case {
    float given, kept;
  };
  for (const Case c : {Case{0.25f, 0.25f}, Case{-1, 0}, Case{2, 1}, Case{kInf, 1}, Case{-kInf, 0},
                       Case{kNaN, 0}, Case{1, 1}, Case{0, 0}}) {
    image.SetFillAmount(c.given);
    EXPECT_EQ(image.fillAmount(), c.kept) << "given " << c.given;
  }
}

TEST_F(ControlsTest, ToggleNotifiesANewValueOnly) {
  Toggle& toggle = Add<Toggle>("Sound");
  std::vector<bool> heard;
  toggle.onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
  // A new toggle is off, so this is no change and nobody hears it.
  toggle.SetIsOn(false);
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);
  // The silent setter still changes the stored value, so the false that follows is no change,
  // while the true after it is one and gives the second notification.
  toggle.SetIsOnWithoutNotify(false);
  toggle.SetIsOn(false);
  toggle.SetIsOn(true);
  EXPECT_THAT(heard, ElementsAre(true, true));
}

TEST_F(ControlsTest, PlayerInputReachesOnlyInteractableVisibleControls) {
  Toggle& toggle = Add<Toggle>("Sound");
  Slider& slider = Add<Slider>("Thrust");
  GameObject& toggleObject = toggle.gameObject();
  GameObject& sliderObject = slider.gameObject();

  toggle.interactable = false;
  slider.interactable = false;
  // The result says that the object has such a control, not that its value moved: both calls
  // return true while the values stay as they were.
  EXPECT_TRUE(engine.SetToggle(toggleObject, true));
  EXPECT_TRUE(engine.SetSlider(sliderObject, 0.5f));
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(slider.value(), 0);

  toggle.interactable = true;
  slider.interactable = true;
  EXPECT_TRUE(engine.SetToggle(toggleObject, true));
  EXPECT_TRUE(engine.SetSlider(sliderObject, 0.5f));
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(slider.value(), 0.5f);

  EXPECT_FALSE(engine.SetToggle(sliderObject, true));  // no such control there
  EXPECT_FALSE(engine.SetSlider(toggleObject, 0.5f));
  // Click looks for a Button, so an object with only a Toggle gives false.
  EXPECT_FALSE(engine.Click(toggleObject));
}

TEST_F(ControlsTest, NonInteractableOrHiddenButtonIgnoresClicks) {
  Button& button = Add<Button>("Buy");
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // Adding 10 beside the other listener's 1 makes 11 proof that both ran exactly once.
  button.onClick.AddListener([&] { clicks += 10; });

  EXPECT_TRUE(engine.Click(button.gameObject()));
  EXPECT_EQ(clicks, 11);
  button.interactable = false;
  EXPECT_TRUE(engine.Click(button.gameObject()));
  EXPECT_EQ(clicks, 11);
  button.interactable = true;
  // Hiding the parent is enough: the button's own active flag is untouched, yet the click no
  // longer reaches its listeners.
  panel->SetActive(false);
  EXPECT_TRUE(engine.Click(button.gameObject()));
  EXPECT_EQ(clicks, 11);
  // An ignored click is normal play and must not leave a log line.
  EXPECT_THAT(engine.log().lines(), IsEmpty());
}

}  // namespace
}  // namespace longhaul::engine
