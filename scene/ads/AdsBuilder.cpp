/*
 * Builds the advert side of scene 0 from the content's "ads" settings. BuildAds reads the settings
 * once, then adds the service initializer under the system root, the advert menu under the voyage
 * canvas, and an offer component on the watch button in the road canvas's garage popup. That last
 * step looks up existing objects instead of making them, so the garage must be built before
 * BuildAds runs. The wiring macros join the components and record each field and click under its
 * member name.
 */
#include "scene/ads/AdsBuilder.h"

#include <stdexcept>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Text.h"
#include "engine/VisualKeys.h"
#include "game/ads/AdHandler.h"
#include "game/ads/AdInitializer.h"
#include "game/ads/GarageAdOffer.h"
#include "game/ads/RewardedAdsButton.h"
#include "game/roadtrip/GarageManager.h"
#include "scene/SceneContext.h"
#include "scene/Widgets.h"
#include "scene/Wiring.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

namespace {

namespace palette = engine::palette;

using engine::Color;
using engine::GameObject;
using engine::Scene;

constexpr Color kIconActive = palette::kMoney.color();        // a bonus runs
constexpr Color kIconInactive = palette::kDisabled.color();
constexpr Color kGlow = palette::kFlameCore.WithAlpha(0).color();  // unlit until a bonus runs

void BuildAdMenu(SceneContext& ctx, const AdSettings& settings) {
  Scene& scene = ctx.scene;
  GameObject& root = scene.CreateObject("Ads", &ctx.voyageCanvas);
  auto& handler = root.AddComponent<ads::AdHandler>();
  // The menu has a game id of its own, apart from the initializer's, while one test mode setting
  // serves both.
  handler.gameId = settings.menuGameId;
  handler.testMode = settings.testMode;
  handler.adIconActive = kIconActive;
  handler.adIconInactive = kIconInactive;
  // On the menu's root, which stays active, so the advert loads before the menu first opens.
  auto& rewarded = root.AddComponent<ads::RewardedAdsButton>();
  rewarded._androidAdUnitId = settings.androidAdUnitId;
  rewarded._iOSAdUnitId = settings.iOSAdUnitId;

  // The open button with its icon, the time left and the two glows, on the voyage's HUD, far
  // enough from the left edge for the glows' light to show whole.
  engine::Button& open = ButtonWithCaption(scene, root, "AdMenuButton", {160, 870, 0}, Box(90, 60), "x2", 40);
  LONGHAUL_WIRE(scene, handler, openAdMenuButton, open);
  LONGHAUL_BIND_CLICK(scene, open, handler, ShowAdMenu);
  // In the button's top right corner, clear of its caption.
  engine::Image& icon = Picture(scene, open.gameObject(), "Icon", {60, 30, 0}, Box(28, 28), kIconInactive);
  icon.gameObject().visual = visual::kAdIcon;
  LONGHAUL_WIRE(scene, handler, iconAd, icon);
  // A child of the root, not of the button, so it is placed in the root's coordinates: x 160
  // matches the button's, and its top edge at 803 stays below the button's bottom edge at 810.
  engine::Image& progress = Picture(scene, root, "AdProgress", {160, 795, 0}, Box(90, 8), kIconActive);
  progress.gameObject().visual = visual::kProgressBar;
  progress.SetFillAmount(0);
  LONGHAUL_WIRE(scene, handler, adProgressBar, progress);
  // The button spans x from 70 to 250. The glows, 24 wide and centred on 54 and 266, span 42 to 66
  // and 254 to 278, a gap of 4 on each side, so moving or resizing the button means moving them
  // too.
  engine::Image& glowOne = Picture(scene, root, "GlowOne", {54, 870, 0}, Box(12, 50), kGlow);
  glowOne.gameObject().visual = visual::kGlow;
  LONGHAUL_WIRE(scene, handler, adThrustOne, glowOne);
  engine::Image& glowTwo = Picture(scene, root, "GlowTwo", {266, 870, 0}, Box(12, 50), kGlow);
  glowTwo.gameObject().visual = visual::kGlow;
  LONGHAUL_WIRE(scene, handler, adThrustTwo, glowTwo);

  // The menu, over a dimmed voyage; built after the voyage's own objects, so drawn above them.
  engine::Image& dimmer = Picture(scene, root, "Fader", CanvasCentre(), CanvasCover(), palette::kDim.color());
  dimmer.gameObject().visual = visual::kDimmer;
  LONGHAUL_WIRE(scene, handler, fader, dimmer.gameObject());
  engine::Image& panel = Picture(scene, root, "AdMenu", CanvasCentre(), Box(420, 300), palette::kPanelDark.color());
  panel.gameObject().visual = visual::kPanel;
  // The handler gets the panel's object, not its image, because the texts, ship and buttons built
  // below are children of that object and belong to the menu as a whole.
  LONGHAUL_WIRE(scene, handler, adMenu, panel.gameObject());
  Label(scene, panel.gameObject(), "Title", {0, 220, 0}, Box(380, 40), "Watch an AD video", 56);
  Label(scene, panel.gameObject(), "Offer", {0, 130, 0}, Box(380, 50),
        "Double thrust and research\nfor 3 minutes", 40);
  engine::Image& ship = Picture(scene, panel.gameObject(), "AdShip", {0, 10, 0}, Box(120, 50), palette::kWhite.color());
  ship.gameObject().visual = visual::kShip;
  LONGHAUL_WIRE(scene, handler, adship, ship.gameObject());

  engine::Button& watch =
      ButtonWithCaption(scene, panel.gameObject(), "WatchButton", {0, -170, 0}, Box(160, 50), "WATCH", 40);
  LONGHAUL_WIRE(scene, handler, showAdButton, watch);
  // The handler and the rewarded advert hold the same button, so a change that one makes to it
  // also shows to the other.
  LONGHAUL_WIRE(scene, rewarded, _showAdButton, watch);
  // The dereference relies on ButtonWithCaption putting the caption's Text on the same object as
  // the button.
  LONGHAUL_WIRE(scene, rewarded, buttonText, *watch.gameObject().GetComponent<engine::Text>());
  engine::Button& close = ButtonWithCaption(scene, panel.gameObject(), "CloseButton", {380, 260, 0}, Box(30, 30), "X");
  close.gameObject().visual = visual::kCloseButton;  // what Esc presses
  LONGHAUL_WIRE(scene, handler, closeAdMenuButton, close);
  LONGHAUL_BIND_CLICK(scene, close, handler, CloseAdMenu);

  // The dimmer and the panel are siblings, so each is switched off by itself. The root is left on,
  // since it carries the handler and the rewarded advert.
  dimmer.gameObject().SetActive(false);
  panel.gameObject().SetActive(false);
}

GameObject& FindPart(GameObject& parent, const char* name) {
  GameObject* child = parent.FindChild(name);
  // A logic_error, not a ContentError: the names looked up are fixed in the builders' code, so no
  // edit of the data file can cause or cure the failure. Renaming the garage, its popup or the
  // watch button must be matched in the lookups below.
  if (!child) throw std::logic_error("the garage's advert offer needs " + parent.Path() + "/" + name);
  return *child;
}

// The garage popup's watch button plays a rewarded advert whose pay-out is the garage's offer.
// It sits in the popup, so it starts (and loads) when the player first opens the popup.
void BuildGarageOffer(SceneContext& ctx, const AdSettings& settings) {
  Scene& scene = ctx.scene;
  GameObject& garageObject = FindPart(ctx.roadCanvas, "Garage");
  auto* garage = garageObject.GetComponent<roadtrip::GarageManager>();
  if (!garage) throw std::logic_error("the garage's advert offer needs the GarageManager on " + garageObject.Path());
  GameObject& watchObject = FindPart(FindPart(garageObject, "AdPopup"), "WatchButton");
  auto* watch = watchObject.GetComponent<engine::Button>();
  auto* caption = watchObject.GetComponent<engine::Text>();
  // The garage, the button and its caption are all checked before the offer is added, so a failed
  // lookup leaves the popup unchanged and the dereferences below never meet a null.
  if (!watch || !caption) throw std::logic_error(watchObject.Path() + " must be a button with a caption");

  auto& offer = watchObject.AddComponent<ads::GarageAdOffer>();
  // The same Android unit id that the menu's rewarded advert gets; the iOS id goes to the menu
  // alone.
  offer.adUnitId = settings.androidAdUnitId;
  LONGHAUL_WIRE(scene, offer, watchButton, *watch);
  LONGHAUL_WIRE(scene, offer, buttonText, *caption);
  LONGHAUL_WIRE(scene, offer, garage, *garage);
  LONGHAUL_BIND_CLICK(scene, *watch, offer, ShowAd);
}

}  // namespace

void BuildAds(SceneContext& ctx) {
  // Read before the first object is created, so a content fault throws with no advert objects half
  // built.
  const AdSettings settings = ReadAdSettings(ctx.content);
  auto& initializer = ctx.scene.CreateObject("AdInitializer", &ctx.systemRoot).AddComponent<ads::AdInitializer>();
  initializer.gameId = settings.initializerGameId;
  initializer.testMode = settings.testMode;
  BuildAdMenu(ctx, settings);
  BuildGarageOffer(ctx, settings);
}

AdSettings ReadAdSettings(const Content& content) {
  const ContentNode ads = content.root()["ads"];
  const ContentNode gameIds = ads["gameIds"];
  const ContentNode units = ads["rewardedAdUnitIds"];
  // The values fill AdSettings by position, so their order must follow its fields. Four of them
  // are strings, and swapping two would still compile. The interval must be above 0, and a bad one
  // stops BuildAds too, although BuildAds does not use it.
  return {gameIds["initializer"].NonEmptyString(), gameIds["adMenu"].NonEmptyString(), ads["testMode"].Bool(),
          units["android"].NonEmptyString(), units["iOS"].NonEmptyString(),
          ads["houseAdvertIntervalSeconds"].PositiveNumber()};
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
