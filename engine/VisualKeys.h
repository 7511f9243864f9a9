#pragma once

#include <string_view>

// What a scene builder and a front end agree on: the `visual` key of an object
// (GameObject::visual) and the `effect` of a feedback player (FeedbackPlayer::effect). The
// builders set only these, and the front end draws and plays every one of them; a test holds
// both sides to this list. An object without a key is drawn from its components: images as
// rounded boxes in their colour, buttons as pills, toggles and sliders as controls, labels as
// rich text. So a new canvas looks right before it has any art of its own.
namespace longhaul::engine::visual {

// Roots: which tab draws a canvas, and the layer drawn above every tab.
constexpr std::string_view kRoadCanvas = "canvas-road";
constexpr std::string_view kSpaceCanvas = "canvas-space";
constexpr std::string_view kClickerCanvas = "canvas-clicker";
constexpr std::string_view kOverlay = "overlay";

// Surfaces.
constexpr std::string_view kCard = "card";            // a card with a soft shadow, light or dark by its image
constexpr std::string_view kPanel = "panel";          // a panel that slides or pops in
constexpr std::string_view kDialog = "dialog";        // modal card: the scene behind is dimmed and cannot be touched
constexpr std::string_view kDimmer = "fader";         // a dim over what is behind it, which takes the pointers
constexpr std::string_view kNotice = "notice";        // a short message in a dark pill
constexpr std::string_view kBar = "bar";              // an image whose fill is a progress bar with a track
constexpr std::string_view kLevelBar = "level-bar";   // the same, for the clicker's level
constexpr std::string_view kProgressBar = "progress-bar";  // the same, for an advert bonus's time

// Controls and labels.
constexpr std::string_view kButtonGo = "button-go";          // green
constexpr std::string_view kButtonStop = "button-stop";      // red (reset, leave, dangerous)
constexpr std::string_view kButtonMoney = "button-money";    // gold (adverts, pay-outs)
constexpr std::string_view kCloseButton = "close-button";    // what Esc presses in the topmost panel; quiet
                                                             // unless the object has an image colour
constexpr std::string_view kSettingsButton = "settings-button";  // the gear in the tab bar
constexpr std::string_view kGarageToggle = "garage-toggle";  // what G flips
constexpr std::string_view kDebugSwitch = "debug-switch";    // what F3 flips
constexpr std::string_view kMoney = "money";                 // the money label: drawn in the tab bar on every tab
constexpr std::string_view kGoal = "goal";                   // a goal's name: a chime when it changes
constexpr std::string_view kLevelName = "level-name";        // the clicker level's name: a moment when it rises
constexpr std::string_view kLeapBonus = "leap-bonus";        // the research bonus now: a moment when a leap raises it
constexpr std::string_view kLeapBonusAfter = "leap-bonus-after";  // the bonus a leap would give now
constexpr std::string_view kShipSpeed = "ship-speed";        // the ship's speed: the stars stream past with it
constexpr std::string_view kSettingsPanel = "settings-panel";  // the window adds its own settings rows
constexpr std::string_view kDebugPanel = "debug-panel";      // the window adds its frame times
constexpr std::string_view kCheckbox = "checkbox";            // a toggle drawn as a box and its caption
constexpr std::string_view kDialogMessage = "dialog-message";  // a question: its first line is the title
constexpr std::string_view kOneLine = "one-line";             // a label whose line breaks read as spaces

// Icons (an object with a rectangle and no components).
constexpr std::string_view kIconFuel = "icon-fuel";
constexpr std::string_view kIconFlag = "icon-flag";
constexpr std::string_view kIconClock = "icon-clock";
constexpr std::string_view kIconCoin = "icon-coin";
constexpr std::string_view kIconSpeed = "icon-speed";

// The road trip.
constexpr std::string_view kSky = "sky";                   // the rotating backdrop: sun and rays
constexpr std::string_view kMountains = "layer-mountains";   // parallax layers, farthest first
constexpr std::string_view kHillsFar = "layer-hills";
constexpr std::string_view kTown = "layer-town";
constexpr std::string_view kTrees = "layer-trees";
constexpr std::string_view kVerge = "layer-verge";         // the grass by the road and the far road
constexpr std::string_view kRoad = "road";
constexpr std::string_view kLaneMarks = "lane-marks";
constexpr std::string_view kCar = "car";
constexpr std::string_view kWheel = "wheel";
constexpr std::string_view kBrakeLight = "brake-light";
constexpr std::string_view kCloud = "cloud";
constexpr std::string_view kVan = "van";                   // the close vehicle's body, in its tint
constexpr std::string_view kSedan = "sedan";               // the far vehicle's body, in its tint
constexpr std::string_view kUfo = "ufo";
constexpr std::string_view kFuelRoad = "fuel-road";       // the car's fuel readout: red, with a hint, when low
constexpr std::string_view kGasPedal = "pedal-gas";
constexpr std::string_view kBrakePedal = "pedal-brake";

// The space voyage.
constexpr std::string_view kSpaceBackdrop = "space-backdrop";  // the deep-space gradient and its stars
constexpr std::string_view kShip = "ship";
constexpr std::string_view kThruster = "thruster";         // flame length follows the object's scale x or an image's fill
constexpr std::string_view kTrail = "trail";               // particles behind the ship
constexpr std::string_view kGlow = "glow";                 // a soft light in its image's colour (an advert bonus)
constexpr std::string_view kAdIcon = "ad-icon";            // a play badge in the corner of an advert button
constexpr std::string_view kFuelShip = "fuel-ship";        // the ship's fuel readout: red, with a hint, when empty
constexpr std::string_view kLabCost = "lab-cost";          // a lab price: gold while its row's Buy button is on
constexpr std::string_view kLabLocked = "lab-locked";      // the price of an upgrade still to come: "Locked"

// Every tab.
constexpr std::string_view kHint = "hint";              // a first-time hint on a plate, pointing down at its control
constexpr std::string_view kHintRight = "hint-right";   // the same, pointing right

// The clicker.
constexpr std::string_view kClickerBackground = "background";
constexpr std::string_view kTapTarget = "tap-target";

}  // namespace longhaul::engine::visual

// What a feedback player shows or sounds when the game plays it.
namespace longhaul::engine::effect {

constexpr std::string_view kSlideIn = "slide-in";        // its target slides in and can be touched
constexpr std::string_view kSlideOut = "slide-out";      // its target slides out, out of reach at once
constexpr std::string_view kPopIn = "pop-in";            // its target grows in
constexpr std::string_view kPedalPress = "pedal-press";
constexpr std::string_view kPedalRelease = "pedal-release";
constexpr std::string_view kBodyTiltBack = "body-tilt-back";
constexpr std::string_view kBodyTiltForward = "body-tilt-forward";
constexpr std::string_view kBodySettle = "body-settle";
constexpr std::string_view kEngineHum = "engine-hum";    // sounds while it plays
constexpr std::string_view kThrusterFlicker = "thruster-flicker";  // the flames flicker all the time they burn
constexpr std::string_view kFlash = "flash";             // white over its target for a moment
constexpr std::string_view kShake = "shake";
constexpr std::string_view kChime = "chime";             // a chime and a small punch
constexpr std::string_view kCoin = "coin";               // a coin and a small punch
constexpr std::string_view kPunch = "punch";             // a short punch of scale, also for any other name

}  // namespace longhaul::engine::effect

namespace longhaul {
namespace visual = engine::visual;
namespace effect = engine::effect;
}  // namespace longhaul
