#include "frontend/view/Effects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "engine/FeedbackPlayer.h"
#include "engine/GameObject.h"
#include "engine/RawImage.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/VisualKeys.h"
#include "frontend/view/ArtContext.h"
#include "frontend/view/RichText.h"

namespace longhaul::frontend {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kPunchSeconds = 0.25f;
constexpr float kPopSeconds = 0.28f;

// Runs from 0 at t = 0 to 1 at t = 1 but overshoots on the way, to about 1.07 near t = 0.61, which
// gives panels and pop-ups their small bounce.
float EaseOutBack(float t) {
  const float c1 = 1.4f, c3 = c1 + 1;
  const float u = t - 1;
  return 1 + c3 * u * u * u + c1 * u * u;
}

// A target set on the player wins; otherwise it is the nearest object with a rectangle, from the
// player's own upwards. Null when there is none, and then Update counts the play without showing
// it.
const engine::GameObject* TargetOf(const engine::FeedbackPlayer& player) {
  if (player.target) return player.target;
  for (const engine::GameObject* o = &player.gameObject(); o != nullptr; o = o->parent())
    if (o->rect) return o;
  return nullptr;
}

// The amount a money text shows ("$12", "$1.25<size=70%>K</size>"), for telling a pay-out from
// a purchase; nothing when it holds no number.
std::optional<double> AmountShown(const std::string& text) {
  // The tags must go first, or the one before the K would end the number and hide the suffix:
  // "$1.25<size=70%>K</size>" becomes "$1.25K" and gives 1250.
  const std::string plain = PlainText(text);
  std::size_t i = 0;
  while (i < plain.size() && !std::isdigit(static_cast<unsigned char>(plain[i]))) ++i;
  if (i == plain.size()) return std::nullopt;
  std::string digits;
  // Commas and spaces are skipped, so "1,250 K" reads as 1250 with the suffix K. A sign before the
  // first digit is not read.
  for (; i < plain.size(); ++i) {
    const char c = plain[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') digits.push_back(c);
    else if (c != ',' && c != ' ') break;
  }
  double value = std::atof(digits.c_str());
  // K, M, B, T, Q, then AA, BB, ...: each a thousand times the one before.
  std::string suffix;
  for (; i < plain.size() && std::isalpha(static_cast<unsigned char>(plain[i])); ++i) suffix.push_back(plain[i]);
  static const std::string kSingle = "KMBTQ";
  int rank = 0;
  // K is rank 1 and Q rank 5; doubled capitals go on from AA at 6, so "2AA" is 2 * 1000^6. Other
  // letters leave the rank at 0, which is why a unit such as "km" does not multiply the number.
  if (suffix.size() == 1 && kSingle.find(suffix[0]) != std::string::npos) rank = static_cast<int>(kSingle.find(suffix[0])) + 1;
  if (suffix.size() == 2 && suffix[0] == suffix[1] && std::isupper(static_cast<unsigned char>(suffix[0])))
    rank = 6 + (suffix[0] - 'A');
  return value * std::pow(1000.0, rank);
}

}  // namespace

void Effects::Update(const engine::Scene& scene, float dt) {
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  clock_ += dt;
  if (scene.serial() != sceneSerial_) {
    // A new scene (a reset, a prestige): nothing of the old one's objects carries over, even
    // where a new object sits at an old one's address.
    leapCheckFrames_ = sceneSerial_ != 0 ? 10 : 0;
    leapBonusBefore_ = leapBonus_;
    leapOfferedBefore_ = leapOffered_;
    sceneSerial_ = scene.serial();
    plays_.clear();
    anims_.clear();
    texts_.clear();
    closed_.clear();
    pending_.clear();
    floaters_.clear();
    lastMoney_.reset();
    banner_.reset();
    haveRoad_ = false;
  }
  // Kept from frame to frame with their room, so a frame allocates nothing for them; sorted
  // once all are in, to be looked up.
  std::vector<const engine::GameObject*>& live = live_;
  std::vector<const engine::FeedbackPlayer*>& players = players_;
  live.clear();
  players.clear();
  bool hum = false;
  bool sawRoad = false;
  std::optional<double> shipSpeed;
  for (engine::GameObject* o : scene.Objects()) {
    live.push_back(o);
    for (const auto& c : o->components()) {
      const auto* player = dynamic_cast<const engine::FeedbackPlayer*>(c.get());
      if (!player) continue;
      players.push_back(player);
      if (player->effect == effect::kEngineHum && player->playing() && o->activeInHierarchy()) hum = true;
      const engine::GameObject* target = TargetOf(*player);
      auto it = plays_.find(player);
      if (it == plays_.end()) {
        plays_[player] = player->plays();
        // A panel that slides in has not been opened yet: it starts closed, out of reach.
        if (player->effect == effect::kSlideIn && player->plays() == 0 && player->target) closed_.insert(player->target);
        continue;
      }
      if (player->plays() > it->second && target) Trigger(*player, *target);
      it->second = player->plays();
    }
    if (o->visual == visual::kRoad) {
      if (auto* raw = o->GetComponent<engine::RawImage>()) {
        sawRoad = true;
        const float u = raw->uvRect.x;
        if (haveRoad_ && dt > 0 && std::isfinite(u)) {
          const float rate = std::fabs(u - lastRoadU_) / dt;
          roadSpeed_ += (std::min(rate, 4.0f) - roadSpeed_) * std::min(1.0f, dt * 6);
        }
        lastRoadU_ = u;
        haveRoad_ = std::isfinite(u);
      }
    }
    if (o->visual == visual::kShipSpeed)
      if (auto* text = o->GetComponent<engine::Text>()) shipSpeed = AmountShown(text->text.str());
    WatchLabels(*o);
  }
  // Eased, so a boost or an empty tank changes the stream over a moment, not in a jump.
  starRate_ += (StarRate(shipSpeed.value_or(0)) - starRate_) * std::min(1.0f, dt * 3);
  starTravel_ = std::fmod(starTravel_ + static_cast<double>(starRate_ * dt), 1.0);
  if (!sawRoad) haveRoad_ = false;
  if (leapCheckFrames_ > 0) --leapCheckFrames_;
  humOn_ = hum;
  std::sort(live.begin(), live.end());
  std::sort(players.begin(), players.end());
  auto isLive = [&](const engine::GameObject* o) { return std::binary_search(live.begin(), live.end(), o); };
  std::erase_if(plays_, [&](const auto& e) { return !std::binary_search(players.begin(), players.end(), e.first); });
  std::erase_if(anims_, [&](const auto& e) { return !isLive(e.first); });
  std::erase_if(texts_, [&](const auto& e) { return !isLive(e.first); });
  std::erase_if(closed_, [&](const engine::GameObject* o) { return !isLive(o); });

  // A cloud's pay-out lands in the frame after the tap: what the money grew by is what it paid.
  const std::optional<double> money = Money(scene);
  for (PendingTap& tap : pending_) {
    const double paid = money && tap.moneyBefore ? *money - *tap.moneyBefore : 0;
    if (paid >= 0.5) tap.floater.text = "+$" + std::to_string(static_cast<long long>(std::llround(paid)));
    floaters_.push_back(std::move(tap.floater));
  }
  pending_.clear();
  lastMoney_ = money;
  for (Floater& f : floaters_) f.age += dt;
  if (banner_ && (banner_->age += dt) >= kBannerSeconds) banner_.reset();
  std::erase_if(floaters_, [](const Floater& f) { return f.age >= kFloatSeconds; });

  for (auto& [object, a] : anims_) {
    if (a.slide >= 0) {
      a.slide += dt;
      if (a.slide > (a.slideIn ? kSlideInSeconds : kSlideOutSeconds)) a.slide = -1;
    }
    if (a.punch > 0) {
      a.punchAge += dt;
      if (a.punchAge > kPunchSeconds) a.punch = 0;
    }
    if (a.pop >= 0) {
      a.pop += dt;
      if (a.pop > kPopSeconds) a.pop = -1;
    }
    // A damped spring pulls the tilt back to rest, with a little wobble.
    const float step = std::min(dt, 0.05f);
    a.tiltVelocity += (-(a.tilt - a.tiltTarget) * 90 - a.tiltVelocity * 9) * step;
    a.tilt += a.tiltVelocity * step;
    a.flash = std::max(0.0f, a.flash - dt * 4);
    a.shake = std::max(0.0f, a.shake - dt * 40);
  }
  std::erase_if(anims_, [](const auto& e) {
    const Anim& a = e.second;
    return a.slide < 0 && a.punch <= 0 && a.pop < 0 && std::fabs(a.tilt) < 0.01f && std::fabs(a.tiltVelocity) < 0.01f &&
           a.flash <= 0 && a.shake <= 0;
  });
}

// Grows with the logarithm, so slow and enormous speeds both stay readable: 0 gives 0.004, 1 gives
// 0.054, 1023 gives 0.504, and from 16383 on it stays at 0.704. A speed that is not finite counts
// as 0.
float Effects::StarRate(double kmPerSecond) {
  const double v = std::isfinite(kmPerSecond) ? std::clamp(kmPerSecond, 0.0, 1e300) : 0.0;
  return static_cast<float>(0.004 + 0.05 * std::min(std::log2(1 + v), 14.0));
}

// The array is static, so the returned span stays valid after the call.
std::span<const std::string_view> Effects::Known() {
  static constexpr std::string_view kKnown[] = {
      effect::kSlideIn,     effect::kSlideOut,        effect::kPopIn,       effect::kPedalPress,
      effect::kPedalRelease, effect::kBodyTiltBack,   effect::kBodyTiltForward, effect::kBodySettle,
      effect::kEngineHum,   effect::kThrusterFlicker, effect::kFlash,       effect::kShake,
      effect::kChime,       effect::kCoin,            effect::kPunch};
  return kKnown;
}

// Starts the look and the sound of one play. Restarting an effect sets its timer back to 0, while
// tilt effects add to the speed that is already there.
void Effects::Trigger(const engine::FeedbackPlayer& player, const engine::GameObject& target) {
  const std::string& name = player.effect;
  Anim& a = anims_[&target];
  if (name == effect::kSlideIn) {
    // Opened as the slide starts, not when it ends. Sliding out likewise closes at its start, but
    // only for a target set on the player, the same condition Update uses for panels that begin
    // closed.
    closed_.erase(&target);
    a.slide = 0;
    a.slideIn = true;
    cues_.push_back(Cue::Whoosh);
  } else if (name == effect::kSlideOut) {
    if (player.target) closed_.insert(&target);
    a.slide = 0;
    a.slideIn = false;
    cues_.push_back(Cue::Whoosh);
  } else if (name == effect::kPedalPress) {
    cues_.push_back(Cue::Click);
  } else if (name == effect::kPedalRelease) {
    cues_.push_back(Cue::Release);
  } else if (name == effect::kBodyTiltBack) {
    // The kick goes to the speed and not to the tilt, so the body leans over gradually and the
    // spring in Update brings it back.
    a.tiltVelocity += 30;
  } else if (name == effect::kBodyTiltForward) {
    a.tiltVelocity -= 36;
  } else if (name == effect::kBodySettle) {
    // Pushes back in proportion to the lean: a tilt of 5 gets -20.
    a.tiltVelocity -= a.tilt * 4;
  } else if (name == effect::kFlash) {
    a.flash = 1;
  } else if (name == effect::kShake) {
    a.shake = 14;
  } else if (name == effect::kChime) {
    cues_.push_back(Cue::Chime);
    a.punch = 0.1f;
    a.punchAge = 0;
  } else if (name == effect::kCoin) {
    cues_.push_back(Cue::Coin);
    a.punch = 0.1f;
    a.punchAge = 0;
  } else if (name == effect::kPopIn) {
    a.pop = 0;
    cues_.push_back(Cue::Whoosh);
  } else if (name != effect::kEngineHum && name != effect::kThrusterFlicker) {
    // The hum sounds while it plays; the flames flicker all the time they burn.
    // "punch" and every effect the window has no look for: a short punch of scale.
    a.punch = 0.1f;
    a.punchAge = 0;
  }
}

namespace {

// Climbs to the ancestor directly below the root; an object that is itself the root or sits right
// below it is its own answer.
const engine::GameObject& CanvasOf(const engine::GameObject& object) {
  const engine::GameObject* canvas = &object;
  while (canvas->parent() && canvas->parent()->parent()) canvas = canvas->parent();
  return *canvas;
}

}  // namespace

// Tells a leap from other scene changes by two labels: the bonus now, and the bonus a leap would
// bring. The second is only remembered, as the offer to compare with after a change of scene.
void Effects::WatchLeap(const engine::GameObject& object, const std::string& text) {
  if (object.visual == visual::kLeapBonusAfter) {
    leapOffered_ = PlainText(text);
    return;
  }
  const std::optional<double> bonus = AmountShown(text);
  // A label without a number yet leaves the last known bonus in place.
  if (!bonus) return;
  // Only a new scene whose bonus rose to what the old one offered: a reset lowers it, the
  // clicker's prestige keeps it, and a loaded save rarely lands on the offer.
  if (leapCheckFrames_ > 0 && leapBonusBefore_ && *bonus > *leapBonusBefore_ && PlainText(text) == leapOfferedBefore_) {
    banner_ = Banner{&CanvasOf(object), "Leap! Research bonus " + text, 0, Moment::Leap};
    cues_.push_back(Cue::Whoosh);
    cues_.push_back(Cue::Chime);
    // Ends the check, so one change of scene brings at most one leap banner.
    leapCheckFrames_ = 0;
  }
  leapBonus_ = bonus;
}

// Watches the labels for money, goal, level and leap bonus and reacts when their text changes. A
// label seen for the first time is only noted, so a new scene does not set off sounds by writing
// its first texts.
void Effects::WatchLabels(const engine::GameObject& object) {
  const bool money = object.visual == visual::kMoney;
  const bool goal = object.visual == visual::kGoal;
  const bool level = object.visual == visual::kLevelName;
  const bool leap = object.visual == visual::kLeapBonus || object.visual == visual::kLeapBonusAfter;
  if (!money && !goal && !level && !leap) return;
  auto* text = object.GetComponent<engine::Text>();
  if (!text) return;
  // Leap labels go around texts_, which is cleared with the scene, because WatchLeap has to
  // remember across that change.
  if (leap) return WatchLeap(object, text->text.str());
  auto it = texts_.find(&object);
  if (it == texts_.end()) {
    texts_[&object] = text->text;
    return;
  }
  if (it->second == text->text) return;
  if (level) {
    // The first name a new scene writes is where the player already is.
    const std::string reached = PlainText(text->text.str());
    if (!PlainText(it->second).empty() && !reached.empty()) {
      cues_.push_back(Cue::Chime);
      Punch(&object, 0.22f);
      banner_ = Banner{&CanvasOf(object), "Level up: " + reached, 0, Moment::LevelUp};
    }
  } else if (goal) {
    cues_.push_back(Cue::Chime);
    Punch(&object, 0.18f);
    // The label already names the next goal, so the one just passed is the remembered text.
    const std::string passed = PlainText(it->second);
    if (!passed.empty()) banner_ = Banner{&CanvasOf(object), "Passed " + passed, 0};
  } else {
    // Compared as amounts and not as texts, since only the direction of the change tells income
    // from spending.
    const auto before = AmountShown(it->second), after = AmountShown(text->text);
    // A pay-out, not the pump's trickle or a purchase: a coin, at most a few a second.
    if (before && after && *after > *before && clock_ - lastCoin_ > 0.25) {
      cues_.push_back(Cue::Coin);
      Punch(&object, 0.14f);
      lastCoin_ = clock_;
    }
    // Spent at a press: one purchase sound for that press, however the price is paid out.
    if (before && after && *after < *before && clock_ - lastPress_ < 0.5) {
      cues_.push_back(Cue::Purchase);
      // Moves the last press far into the past, so further falls from the same purchase stay
      // silent.
      lastPress_ = -10;
    }
  }
  // Comes last because the branches above still need the old text.
  it->second = text->text;
}

// Answers a press on an object with a punch of scale and a sound, and for things that pay out also
// with a floating text. The optional point places the text for the money tap; a null object is
// ignored.
void Effects::Punch(const engine::GameObject* object, float strength, std::optional<Point> at) {
  if (!object) return;
  Anim& a = anims_[object];
  a.punch = strength;
  a.punchAge = 0;
  const std::string& v = object->visual;
  const bool tapped = v == visual::kTapTarget || v == visual::kCloud || v == visual::kVan || v == visual::kSedan;
  cues_.push_back(tapped ? Cue::Tap : Cue::Click);
  // Opens the half second in which WatchLabels takes falling money for a purchase.
  if (!tapped) lastPress_ = clock_;
  // The money tap earns what its income label beside it says, each tap.
  const engine::GameObject* income =
      v == visual::kTapTarget && object->parent() ? object->parent()->FindChild("IncomeText") : nullptr;
  const auto* incomeText = income && object->name() == "MoneyTap" ? income->GetComponent<engine::Text>() : nullptr;
  // Whatever pays nothing ends here, with the punch and the sound alone.
  if (v != visual::kCloud && v != visual::kVan && v != visual::kSedan && !incomeText) return;
  const engine::GameObject* canvas = &CanvasOf(*object);
  const std::optional<Box> box = CanvasBox(*object);
  Floater f;
  f.canvas = canvas;
  // Starts at the top centre of the object. Without a box it falls back to the world position,
  // with y turned over because the canvas counts downwards.
  f.x = box ? box->cx() : object->position().x;
  f.y = box ? box->y : kCanvasHeight - object->position().y;
  if (incomeText) {
    if (at && std::isfinite(at->x) && std::isfinite(at->y)) {
      f.x = at->x;
      f.y = at->y - 30;
    }
    f.onTarget = true;
    f.text = "+" + PlainText(incomeText->text.str());
    if (!floaters_.empty()) {
      Floater& last = floaters_.back();
      // Quick taps with the same text on the same canvas join the newest floater: its count goes
      // up, its age starts again and it moves to the new tap. Only the last one is looked at, so
      // another floater in between starts a fresh one.
      if (last.onTarget && last.canvas == f.canvas && last.text == f.text && last.age < kComboSeconds) {
        ++last.count;
        last.age = 0;
        last.x = f.x;
        last.y = f.y;
        return;
      }
    }
    floaters_.push_back(std::move(f));
  } else if (v == visual::kCloud) {
    // What a cloud pays is not known yet, so the floater waits with the present amount until
    // Update sees the new one.
    pending_.push_back({f, lastMoney_});
  } else {
    // A vehicle always pays the same half litre (up to a full tank).
    f.text = "+0.5 L";
    f.fuel = true;
    floaters_.push_back(std::move(f));
  }
}

// Takes the first money label that has a text, active or not, so the amount can be read while that
// label is hidden.
std::optional<double> Effects::Money(const engine::Scene& scene) const {
  for (engine::GameObject* o : scene.Objects())
    if (o->visual == visual::kMoney)
      if (auto* text = o->GetComponent<engine::Text>()) return text->text.amount();
  return std::nullopt;
}

// Combines what is running on an object: shifts add up, scales multiply and the lowest opacity
// wins. An object without an entry gets the resting values.
ObjectFx Effects::Of(const engine::GameObject* object) const {
  ObjectFx fx;
  auto it = anims_.find(object);
  if (it == anims_.end()) return fx;
  const Anim& a = it->second;
  if (a.slide >= 0) {
    if (a.slideIn) {
      const float p = std::clamp(a.slide / kSlideInSeconds, 0.0f, 1.0f);
      // Starts a full slide distance away and, through the overshoot, passes its place by about 7
      // percent before it settles. It is fully opaque after 35 percent of the time.
      fx.dx = (1 - EaseOutBack(p)) * kSlideDistance;
      fx.opacity = std::min(1.0f, 0.3f + p * 2);
    } else {
      const float p = std::clamp(a.slide / kSlideOutSeconds, 0.0f, 1.0f);
      fx.dx = p * p * kSlideDistance;
      fx.opacity = 1 - p;
    }
  }
  // Half a sine wave, so the scale leaves 1 and returns to it without a jump: a strength of 0.1
  // peaks at 1.1 after 0.125 s.
  if (a.punch > 0) fx.scale = 1 + a.punch * std::sin(kPi * std::clamp(a.punchAge / kPunchSeconds, 0.0f, 1.0f));
  if (a.pop >= 0) {
    const float p = std::clamp(a.pop / kPopSeconds, 0.0f, 1.0f);
    fx.scale *= 0.85f + 0.15f * EaseOutBack(p);
    fx.opacity = std::min(fx.opacity, 0.4f + p * 0.6f);
  }
  fx.angle = a.tilt;
  fx.flash = a.flash;
  // Swings about 11 times a second, by a distance that shrinks as Update lowers the shake. It is
  // added after the slide has set dx, so both can show at once.
  if (a.shake > 0) fx.dx += a.shake * std::sin(static_cast<float>(clock_) * 70);
  return fx;
}

bool Effects::IsClosed(const engine::GameObject* object) const { return closed_.contains(object); }

// True while an object is sliding out. When its target was set on the player, IsClosed is true for
// it over the same time and stays so afterwards.
bool Effects::IsGhost(const engine::GameObject* object) const {
  auto it = anims_.find(object);
  return it != anims_.end() && it->second.slide >= 0 && !it->second.slideIn;
}

// Hands the cues over and leaves the queue empty, so a sound is given out once and a second call
// straight after gets nothing.
std::vector<Cue> Effects::TakeCues() {
  std::vector<Cue> out;
  out.swap(cues_);
  return out;
}

}  // namespace longhaul::frontend
