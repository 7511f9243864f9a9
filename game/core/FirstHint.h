#pragma once

#include "engine/Component.h"

namespace longhaul::engine {
class Button;
class GameObject;
class Slider;
class Toggle;
}  // namespace longhaul::engine

namespace longhaul::core {

// A first-time hint on the control a new player uses next ("Hold GAS to drive"). It shows until
// what it asks for is done (from the moment it was to do), and never again; which hints are done lives in the player's
// settings (PlayerSettings::hintsDone), beside them rather than in the save, so a reset, an
// import or a restore does not bring them back, and "Show hints" turned on again does. The hint
// watches the records and the controls, as the readouts do, and changes nothing of the game.
class FirstHint final : public engine::Component {
  LONGHAUL_COMPONENT(FirstHint)
 public:
  // The hints, a bit each in PlayerSettings::hintsDone.
  static constexpr int kDrive = 1;     // done at the first kilometre
  static constexpr int kThrust = 2;    // done when the thrust slider has moved
  static constexpr int kSource = 4;    // an explanation: done when tapped away
  static constexpr int kResearch = 8;  // done when the lab opens, or tapped away
  static constexpr int kTap = 16;      // done at the first money tap
  static constexpr int kBuy = 32;      // done at the first tap level bought
  static constexpr int kBoost = 64;    // done when a finished mission's reward is claimed

  void Start() override;
  void Update() override;

  // The tap on the hint: it is done.
  void Dismiss();

  int hint = 0;
  // Hints that must be done before this one shows, so a tab shows one at a time.
  int after = 0;
  // What is shown, active while the hint shows; its own object, which stays active, watches.
  engine::GameObject* plate = nullptr;
  engine::Slider* thrustSlider = nullptr;  // kThrust
  engine::GameObject* labMenu = nullptr;   // kResearch
  // A hint for a moment: shown only while this button can be pressed (Boost, once a mission is
  // finished); none: whenever it is not done.
  engine::Button* whileLive = nullptr;
  // The switch of a panel that opens over the hint's place (the garage's): the hint waits while
  // it is on.
  engine::Toggle* hiddenWhileOn = nullptr;

  // Whether what the hint asks for has happened.
  bool Achieved() const;
  // Whether it can be done now: GAS does nothing with an empty tank, where the fuel warning
  // says what to do instead.
  bool Possible() const;

 private:
  // What Achieved compares with where it was when the hint was last to do: the distance, the
  // money stolen, the tap level.
  double Measure() const;
  bool counting_ = false;
  double since_ = 0;
  float thrustAtStart_ = 0;
};

}  // namespace longhaul::core
