#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/view/ArtContext.h"

namespace longhaul::engine {
class GameObject;
class ParticleSystem;
class Scene;
}  // namespace longhaul::engine

namespace longhaul::frontend {

enum class Tab { Road, Space, Clicker };

// Something a pointer can land on: an object of the scene, or a control of the window's own
// (a tab, a settings row). A blocker stands for the dim behind a modal dialog: it takes the
// pointer so nothing under the dialog can be touched.
struct HitTarget {
  const engine::GameObject* object = nullptr;
  std::function<void()> action;
  Box box;
  bool blocker = false;
  bool modal = false;  // the dim of a dialog: Esc looks no further down than this
  std::string name;    // a window control's caption, for scripted taps
  bool cut = false;    // partly scrolled out of its sheet's room
};

// Draws scene 0 as the engine holds it, in hierarchy order: the chosen tab's canvas, then the
// overlay. Each object is drawn by the art its visual key names, or else from its components.
// While drawing it records what pointers can hit, topmost last.
class SceneView {
 public:
  using PanelHook = std::function<void(ArtContext&, const engine::GameObject&, Box)>;

  // The window adds its own rows to these panels.
  PanelHook settingsRows;
  PanelHook debugRows;
  // How much taller the settings panel must be on this screen for the window's rows.
  std::function<float(const ScreenLayout&, Box)> settingsGrowth;
  // How much larger than its canvas size what is drawn now shows.
  float Scale() const { return xf_.back().s; }
  // A canvas point in the units of what is being drawn now (inside a placed group or sheet).
  Point ToLocal(Point p) const {
    const Xf& x = xf_.back();
    return {(p.x - x.dx) / x.s, (p.y - x.dy) / x.s};
  }

  // Every visual key the view draws or acts on (engine/VisualKeys.h); a builder sets no other.
  static std::vector<std::string_view> Keys();

  // Particles and other motion of the view's own, once a frame, drawn or not.
  void Advance(const engine::Scene& scene, float dt);
  void BeginFrame();
  // The root whose visual is the tab's canvas key; nothing when the scene has no such canvas.
  static const engine::GameObject* CanvasOf(const engine::Scene& scene, Tab tab);
  void DrawCanvas(ArtContext& ctx, const engine::Scene& scene, Tab tab);
  void DrawOverlay(ArtContext& ctx, const engine::Scene& scene);
  // Draws one object and what is below it.
  void DrawTree(ArtContext& ctx, const engine::GameObject& object, bool ghost);

  // Boxes as drawn now: under the group or sheet being drawn, they move and scale with it.
  void AddAction(Box box, std::function<void()> action, std::string name = {}) {
    bool cut = false;
    const Box shown = Reachable(box, &cut);
    hits_.push_back({nullptr, std::move(action), shown, false, false, std::move(name), cut});
  }
  // A box that stands for an object drawn somewhere of the window's choosing (the money in the
  // tab bar), so hovering it finds the object.
  void AddObject(Box box, const engine::GameObject* object) {
    hits_.push_back({object, nullptr, Reachable(box), false, false, {}});
  }
  void AddBlocker(Box box, bool modal = false) { hits_.push_back({nullptr, nullptr, Transformed(box), true, modal, {}}); }

  // Moves and scales what is drawn and hit from now on (a group of the interface placed for the
  // screen, a sheet and its scroll), until the matching pop.
  void PushPlacement(ArtContext& ctx, const Placement& at);
  void PopPlacement(ArtContext& ctx);
  // A panel of the window's own (the house advert, the save cards) placed as the scene's panels
  // are: `key` keeps its scroll from frame to frame.
  ScreenLayout::Sheet SheetFor(const ArtContext& ctx, const void* key, Box panel, float smallestControl,
                               float smallestText);
  // What is hit from now on is cut to this box (canvas units, as drawn): a sheet of the
  // window's own cuts its rows to its room as the painter's clip cuts what is seen.
  void PushCut(Box box) { cuts_.push_back(box); }
  void PopCut() {
    if (!cuts_.empty()) cuts_.pop_back();
  }
  // Scrolls the topmost sheet that scrolls, whatever is under the pointer; false when none
  // moved.
  bool ScrollTopmost(float units);
  // The topmost target drawn for an object, whole or cut by its sheet's room.
  const HitTarget* HitOf(const engine::GameObject* object) const;
  // Scrolls the topmost sheet under a canvas point; false when none there scrolls.
  bool ScrollAt(Point at, float units);
  const std::vector<HitTarget>& hits() const { return hits_; }
  // The topmost target under a canvas point.
  const HitTarget* HitAt(Point p) const;
  // The topmost window control of that name.
  const HitTarget* Named(std::string_view name) const;
  // Where a moment's banner shows on a canvas, `drop` units above its resting place.
  static Box BannerBox(const engine::GameObject& canvas, Effects::Moment moment, float drop = 0);
  // Where an object was drawn last frame (for sliders under a dragging pointer).
  std::optional<Box> DrawnBox(const engine::GameObject* object) const;

 private:
  struct Particle {
    Point at, velocity;
    float age = 0, life = 1, size = 10;
  };
  struct Emitter {
    std::vector<Particle> particles;
    float carry = 0;
    bool seen = false;
    std::uint32_t seed = 0x9E3779B9u;
  };
  void Emit(const engine::GameObject& object, const engine::ParticleSystem& system, Emitter& e, float dt);
  // Open panels and dims are drawn after the rest of their canvas, in the order they opened,
  // so what a panel covers is under it for the eye and for the pointer alike.
  struct Layer {
    const engine::GameObject* object;
    bool ghost;
    std::uint64_t opened;
    Rgba surface;
  };
  void DrawLayers(ArtContext& ctx);
  void DrawFloaters(ArtContext& ctx, const engine::GameObject* canvas);
  void DrawRewards(ArtContext& ctx, const engine::GameObject* canvas);

 public:
  // Where a reward's plate of this size is drawn for a tap at x whose text would start at top.
  static Box RewardBox(float width, float height, float x, float top);

 private:
  std::vector<Layer> layers_;
  bool inLayer_ = false;
  struct Seen {
    std::uint64_t opened = 0, seen = 0;  // frames
  };
  std::map<const engine::GameObject*, Seen> open_;
  std::uint64_t frame_ = 1;
  void DrawSelf(ArtContext& ctx, const engine::GameObject& object, std::optional<Box> box);
  // An object without art of its own: its surface, then its control or image, then its label.
  void DrawComponents(ArtContext& ctx, const engine::GameObject& object, Box box);
  void DrawParticles(ArtContext& ctx, const engine::GameObject& object, Box box);
  Box Transformed(Box b) const;
  // Transformed, and cut to the room of the scrolling sheet it is on: what scrolled out of
  // sight cannot be touched.
  Box Reachable(Box b, bool* cut = nullptr) const;
  // The groups of a canvas's interface and where each is drawn on this screen.
  void PlaceGroups(const ArtContext& ctx, const engine::GameObject& canvas);
  std::map<const engine::GameObject*, Placement> groups_;
  // Canvas units a first-time hint's plate gives up at its top to keep clear of the tab bar.
  std::map<const engine::GameObject*, float> hintTrim_;
  // How far the rows of a card on a phone move down to keep clear of a control grown among them.
  std::map<const engine::GameObject*, float> spread_;
  int placing_ = 0;  // placements open: what is below one moves with it
  // The sheets drawn this frame, topmost last, and the scroll of each, kept across frames.
  struct SheetSeen {
    Box room;
    const void* key;
    float maxScroll;
  };
  std::vector<SheetSeen> sheets_;
  std::map<const void*, float> scroll_;
  void PlaceLayer(ArtContext& ctx, const engine::GameObject& object, std::optional<Box> box, bool ghost, int& placed);
  struct OpenSheet {
    const engine::GameObject* object = nullptr;
    Box panel;
    float scale = 1, scroll = 0, maxScroll = 0;
    std::optional<Box> clip;  // the room a scrolling sheet is cut to
    float footTop = 0, growth = 0;
    Rgba surface;
    bool footDrawn = false;
    std::optional<Box> reach;  // the room less its foot, for what scrolls
    float tall = 1;            // how far it stretches down on a phone
    float footContent = 0;     // the top of the foot's own controls
  };
  void PlaceInSheet(ArtContext& ctx, const engine::GameObject& object, Box box, int& placed);
  bool inFooter_ = false;
  std::vector<Box> cuts_;
  // This frame's groups of the canvas as placed, and the fuel warnings showing (screen canvas
  // units): what a banner or a floater keeps clear of.
  std::vector<Box> placedGroups_, warnings_;
  bool debugShown_ = false;  // the frame times are on the screen
  float growth_ = 0;
  std::vector<OpenSheet> sheetStack_;

  struct Xf {
    float dx = 0, dy = 0, s = 1;
  };
  std::vector<Xf> xf_{Xf{}};
  // Objects' scales stretch their own box and everything below them about their position, on
  // each axis on its own (a flame group stretched down as the thrust grows).
  struct Stretch {
    float ax = 1, bx = 0, ay = 1, by = 0;
    Point Apply(Point p) const { return {ax * p.x + bx, ay * p.y + by}; }
  };
  std::vector<Stretch> stretch_{Stretch{}};
  std::vector<HitTarget> hits_;
  std::uint64_t sceneSerial_ = 0;
  std::map<const engine::GameObject*, Emitter> emitters_;
};

}  // namespace longhaul::frontend
