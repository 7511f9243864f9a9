#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/view/Painter.h"

namespace longhaul::engine {
class FeedbackPlayer;
class GameObject;
class Scene;
}  // namespace longhaul::engine

namespace longhaul::frontend {

// What a sound the window plays is for.
enum class Cue { Click, Release, Chime, Coin, Whoosh, Tap, Purchase };

// How an object is drawn differently for a moment.
struct ObjectFx {
  float dx = 0, dy = 0;  // canvas units, y down
  float scale = 1;
  float angle = 0;       // degrees, counter-clockwise (a car body tilting back)
  float opacity = 1;
  float flash = 0;       // 0..1 of white over the object
};

// Turns what the game asked of its feedback players into motion and sound: a panel that slides
// in and out (and is not drawn while closed, so nothing on it can be pressed in the window), a
// car body that tilts, a punch of scale, a flash, a shake; a click, a chime or a coin. It also
// pops the money when it changes. It only reads the scene: a closed panel is closed in the
// window's eyes, and the game and the console still hold it as the game left it. One instance
// per window; Update runs once per drawn or updated frame.
class Effects {
 public:
  static constexpr float kSlideInSeconds = 0.35f;
  static constexpr float kSlideOutSeconds = 0.25f;
  static constexpr float kSlideDistance = 1200;

  // Every effect name it shows or sounds (engine/VisualKeys.h); any other name is a punch.
  static std::span<const std::string_view> Known();

  void Update(const engine::Scene& scene, float dt);
  // A player's tap on an object (a cloud, a button): a short punch, and its sound: a tap for
  // what is there to be tapped (the clicker's targets, clouds, vehicles), a click for a button.
  // Money that drops right after a button's press is a purchase, with a sound of its own.
  // `at` is where the finger lifted, on the canvas: the clicker's "+N" rises from there.
  void Punch(const engine::GameObject* object, float strength = 0.12f, std::optional<Point> at = std::nullopt);

  ObjectFx Of(const engine::GameObject* object) const;

  // What a tap paid, rising from what was tapped: "+$12" over a tapped cloud (a puff when it
  // paid nothing), "+0.5 L" over a vehicle, the income of a tap over the clicker's money tap. Drawn on the canvas the tapped object lives on.
  struct Floater {
    const engine::GameObject* canvas = nullptr;
    float x = 0, y = 0;  // canvas units, y down, where it started
    std::string text;    // empty: a puff
    bool fuel = false;
    bool onTarget = false;  // over the clicker's red target: white, to read against it
    int count = 1;          // quick taps that paid the same, shown as one "+1.00 ×5"
    float age = 0;
  };
  static constexpr float kFloatSeconds = 1.1f;
  // A tap this soon after the last one that paid the same adds to its count: at ten taps a
  // second, one text each would pile into an unreadable smear.
  static constexpr float kComboSeconds = 0.4f;
  const std::vector<Floater>& floaters() const { return floaters_; }

  // A moment the player should not miss, in a short banner on its canvas: a passed route goal or
  // chapter (its name), a clicker level reached (the level's name), a leap (the research bonus
  // it gave, with a flash of the whole canvas).
  enum class Moment { Goal, LevelUp, Leap };
  struct Banner {
    const engine::GameObject* canvas = nullptr;
    std::string text;
    float age = 0;
    Moment moment = Moment::Goal;
  };
  static constexpr float kFlashSeconds = 0.6f;
  static constexpr float kBannerSeconds = 2.4f;
  const std::optional<Banner>& banner() const { return banner_; }
  // A panel that slides in, while it is not open: not drawn, out of the pointer's reach, from
  // the moment it starts to slide out.
  bool IsClosed(const engine::GameObject* object) const;
  // Objects still drawn while they slide out, closed or inactive, for the eye only.
  bool IsGhost(const engine::GameObject* object) const;

  // Sounds asked for since the last call.
  std::vector<Cue> TakeCues();
  bool engineHumOn() const { return humOn_; }
  // 0 standing .. about 1 at a brisk drive, from how fast the road scrolls.
  float roadSpeed() const { return roadSpeed_; }
  // How far the stars behind the ship have streamed, in star-picture tiles (0..1, wrapping):
  // faster as the ship flies faster, by the speed's order of magnitude.
  float starTravel() const { return static_cast<float>(starTravel_); }
  // Tiles a second that the stars stream at a ship's speed in km/s.
  static float StarRate(double kmPerSecond);

 private:
  struct Anim {
    float slide = -1;      // seconds into a slide; -1 none
    bool slideIn = true;
    float punch = 0;       // remaining punch, decays
    float punchAge = 0;
    float pop = -1;        // seconds into a pop-in; -1 none
    float tilt = 0, tiltVelocity = 0, tiltTarget = 0;
    float flash = 0;
    float shake = 0;
  };
  void Trigger(const engine::FeedbackPlayer& player, const engine::GameObject& target);
  void WatchLabels(const engine::GameObject& object);
  void WatchLeap(const engine::GameObject& object, const std::string& text);

  std::map<const engine::FeedbackPlayer*, int> plays_;
  std::map<const engine::GameObject*, Anim> anims_;
  std::map<const engine::GameObject*, std::string> texts_;
  std::set<const engine::GameObject*> closed_;
  // The objects and feedback players of the scene in the last update.
  std::vector<const engine::GameObject*> live_;
  std::vector<const engine::FeedbackPlayer*> players_;
  std::vector<Cue> cues_;
  // A tapped cloud waits a frame for the money it paid.
  struct PendingTap {
    Floater floater;
    std::optional<double> moneyBefore;
  };
  std::optional<double> Money(const engine::Scene& scene) const;
  std::vector<PendingTap> pending_;
  std::vector<Floater> floaters_;
  std::optional<double> lastMoney_;
  std::optional<Banner> banner_;
  // A leap loads the scene again: the bonus the new scene shows is the one the old scene offered.
  std::optional<double> leapBonus_, leapBonusBefore_;
  std::string leapOffered_, leapOfferedBefore_;
  int leapCheckFrames_ = 0;  // a new scene's first frames, while its handler writes the bonus
  bool humOn_ = false;
  float roadSpeed_ = 0;
  double starTravel_ = 0;
  float starRate_ = 0;
  float lastRoadU_ = 0;
  bool haveRoad_ = false;
  double clock_ = 0;
  double lastCoin_ = -10;
  double lastPress_ = -10;
  std::uint64_t sceneSerial_ = 0;
};

}  // namespace longhaul::frontend
