#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/VisualKeys.h"
#include "frontend/view/Effects.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/RichText.h"
#include "frontend/view/SaveCards.h"
#include "frontend/view/SceneView.h"
#include "frontend/view/ScreenLayout.h"
#include "frontend/view/ScreenPainter.h"
#include "frontend/view/WidgetArt.h"
#include "tests/frontend/FakePainter.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

struct Drawn {
  FakePainter painter;
  frontend::Effects effects;
  frontend::ImageBank images;
  frontend::Interaction input;
  // Declared last because it is built from the four members above, which must exist first.
  frontend::ArtContext ctx{painter, images, effects, input, 0, frontend::Rgba{0x1B, 0x22, 0x44, 0xFF}};
  // Matches the whole text, not a part of it. The pointer leads into the painter's own list, so it
  // should be used before anything more is drawn.
  const FakePainter::TextCall* Find(std::string_view text) const {
    auto it = std::find_if(painter.texts.begin(), painter.texts.end(),
                           [&](const FakePainter::TextCall& t) { return t.text == text; });
    return it == painter.texts.end() ? nullptr : &*it;
  }
  // The disabled look is known from the pictures used: one key with "-disabled" in it is enough.
  bool Disabled() const {
    return std::any_of(painter.pictureKeys.begin(), painter.pictureKeys.end(),
                       [](const std::string& key) { return key.find("-disabled") != std::string::npos; });
  }
};

TEST(ViewLayout, AnAdvertThatIsLoadingLooksBusyNotDisabledAndAWaitingOneSaysWhenItFills) {
  engine::Engine engine;
  engine::Button* button = nullptr;
  engine::Text* caption = nullptr;
  engine.RegisterScene(0, [&](engine::Scene& scene) {
    engine::GameObject& o = scene.CreateObject("Watch");
    o.rect = engine::Rect{-160, 160, -50, 50};
    button = &o.AddComponent<engine::Button>();
    caption = &o.AddComponent<engine::Text>();
  });
  engine.LoadSceneNow(0);
  const frontend::Box box{0, 0, 320, 100};
  struct Case {
    const char* text;
    bool interactable;
    const char* waiting;  // the window's wait caption, when it has one
    const char* drawn;
    bool disabled, spinning;
  };
  for (const Case c : {Case{"LOADING...", false, nullptr, "LOADING", false, true},
                       Case{"WATCH", false, nullptr, "WATCH", true, false},
                       Case{"WATCH", true, nullptr, "WATCH", false, false},
                       Case{"LOADING...", false, "Next in 4:32", "Next in 4:32", true, false},
                       Case{"Free $ + fuel", true, "Next in 4:49", "Next in 4:49", true, false}}) {
    SCOPED_TRACE(c.text + std::string(c.waiting ? " waiting" : ""));
    caption->text = c.text;
    button->interactable = c.interactable;
    Drawn d;
    std::map<const engine::GameObject*, std::string> captions;
    if (c.waiting) captions[&button->gameObject()] = c.waiting;
    d.ctx.captions = &captions;
    frontend::WidgetArt::Button(d.ctx, button->gameObject(), *button, caption, box);
    EXPECT_TRUE(d.Find(c.drawn));
    EXPECT_EQ(d.Disabled(), c.disabled);
    EXPECT_EQ(d.painter.ellipses >= 8 + 3, c.spinning) << "a spinner and three dots";
  }
}

// One frame of a tab of the real scene into the fake painter.
void DrawTab(SceneSession& s, frontend::Tab tab, Drawn& d) {
  frontend::SceneView view;
  view.BeginFrame();
  view.DrawCanvas(d.ctx, *s.engine().scene(), tab);
}

TEST(ViewLayout, TheTapMultiplierOfEveryDigitReadsAtItsOwnSize) {
  SceneSession s;
  s.Set("ModelPrestige._prestigeMult", 1.0717734625362931);
  s.Frames(2);
  const std::string shown = s.Text("PrestigeController.globalValueText");
  // Makes sure the long number is really on show, since a shortened text would fit at full size
  // and prove nothing.
  ASSERT_GE(shown.size(), 17u) << shown;
  Drawn d;
  DrawTab(s, frontend::Tab::Clicker, d);
  const FakePainter::TextCall* value = d.Find(shown);
  // Find compares the whole text, so this also fails if the number was cut or split when drawn.
  ASSERT_TRUE(value);
  EXPECT_EQ(value->style.size, 40) << "widened, never shrunk";
}

TEST(ViewLayout, TheVoyageReadoutsShareOneGrid) {
  SceneSession s;
  s.Frames(2);
  auto y = [&](const std::string& path) { return s.Control("Voyage/Readouts/" + path)["position"][1].get<double>(); };
  auto x = [&](const std::string& path) { return s.Control("Voyage/Readouts/" + path)["position"][0].get<double>(); };
  // Each row names a title, its value and the rate below it, in that order.
  const char* blocks[][3] = {{"SourceTitle", "SourceText", "SourcePerSec"},
                             {"FuelTitle", "FuelText", "FuelPerSec"},
                             {"DistanceTitle", "DistanceText", "SpeedText"},
                             {"ResearchTitle", "RPText", "RpPerSec"}};
  // The step from the first value to the second is the measure for the rest. The check therefore
  // holds by itself for i = 1 and does its work for the third and fourth blocks.
  const double pitch = y(blocks[0][1]) - y(blocks[1][1]);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(blocks[i][0]);
    EXPECT_EQ(y(blocks[i][0]), y(blocks[i][1])) << "a title sits on its value's line";
    EXPECT_EQ(x(blocks[i][0]), x(blocks[0][0])) << "the titles share one left column";
    EXPECT_EQ(y(blocks[i][1]) - y(blocks[i][2]), y(blocks[0][1]) - y(blocks[0][2])) << "the rate under its value";
    if (i > 0) {
      EXPECT_EQ(y(blocks[i - 1][1]) - y(blocks[i][1]), pitch) << "one block every step, no gap";
    }
  }
}

}  // namespace
}  // namespace longhaul::testing

namespace longhaul::testing {
namespace {

TEST(ViewLayout, ARewardIsDrawnWholeInsideTheScreenBelowTheTabBar) {
  using frontend::SceneView;
  struct Case {
    const char* what;
    float x, top;
    frontend::Box expected;
  };
  const float w = 200, h = 62;
  for (const Case c : {Case{"in the open", 900, 500, {800, 500, w, h}},
                       Case{"at the left edge", 20, 500, {16, 500, w, h}},
                       Case{"at the right edge", 1910, 500, {1920 - 16 - w, 500, w, h}},
                       Case{"under the tab bar", 900, 40, {800, 96 + 16, w, h}},
                       Case{"below the bottom", 900, 1200, {800, 1080 - 16 - h, w, h}}}) {
    const frontend::Box b = SceneView::RewardBox(w, h, c.x, c.top);
    EXPECT_EQ(b.x, c.expected.x) << c.what;
    EXPECT_EQ(b.y, c.expected.y) << c.what;
  }
}

// On a phone the half litre a passing van pays rises past the road card's low-fuel warning,
// which is grown and moved with its card: the floater stays on its side of the warning, inside
// the safe area, all the way up.
TEST(ViewLayout, OnAPhoneARewardNeverCoversTheLowFuelWarning) {
  engine::Engine engine;
  const engine::GameObject* van = nullptr;
  engine.RegisterScene(0, [&](engine::Scene& scene) {
    engine::GameObject& canvas = scene.CreateObject("Road");
    canvas.visual = engine::visual::kRoadCanvas;
    engine::GameObject& hud = scene.CreateObject("Hud", &canvas);
    const auto place = [&](const char* name, engine::GameObject& parent, float x, float y, float hw, float hh) -> engine::GameObject& {
      engine::GameObject& o = scene.CreateObject(name, &parent);
      o.localPosition = {x, y, 0};
      o.rect = engine::Rect{-hw, hw, -hh, hh};
      return o;
    };
    engine::GameObject& card = place("Card", hud, 354, 790, 330, 180);
    card.visual = engine::visual::kCard;
    card.AddComponent<engine::Image>();
    engine::GameObject& fuel = place("FuelText", hud, 585, 806, 75, 22);
    fuel.visual = engine::visual::kFuelRoad;
    auto& text = fuel.AddComponent<engine::Text>();
    text.text = "1.0 L";
    text.fontSize = 30;
    // Under the card, so what it pays rises through where the warning shows.
    engine::GameObject& body = place("Van", canvas, 354, 320, 90, 40);
    body.visual = engine::visual::kVan;
    van = &body;
  });
  engine.LoadSceneNow(0);
  const frontend::ScreenLayout screen({844, 390, 3, {47, 0, 47, 21}});
  FakePainter inner;
  frontend::Effects effects;
  frontend::ImageBank images;
  frontend::Interaction input;
  effects.Update(*engine.scene(), 0.016f);
  effects.Punch(van);
  frontend::SceneView view;
  int frames = 0;
  for (float age = 0; age < frontend::Effects::kFloatSeconds; age += 0.1f, ++frames) {
    frontend::ScreenPainter painter(inner, screen.MinTextUnits());
    frontend::ArtContext ctx{painter, images, effects, input, 0, frontend::Rgba{0x1B, 0x22, 0x44, 0xFF}};
    ctx.screen = &screen;
    ctx.roadFuel = frontend::FuelLevel::Low;
    view.BeginFrame();
    view.DrawCanvas(ctx, *engine.scene(), frontend::Tab::Road);
    const std::string warning = "Fuel low: the garage's gas pump fills the tank";
    std::optional<frontend::Box> reward, warned;
    for (const auto& run : painter.texts()) {
      if (run.text.rfind("+0.5 L", 0) == 0) reward = run.box;
      else if (run.text.size() > 3 && warning.find(run.text) != std::string::npos) {
        const frontend::Box b = run.box;
        if (!warned) warned = b;
        const float x0 = std::min(warned->x, b.x), y0 = std::min(warned->y, b.y);
        warned = frontend::Box{x0, y0, std::max(warned->right(), b.right()) - x0, std::max(warned->bottom(), b.bottom()) - y0};
      }
    }
    ASSERT_TRUE(reward && warned) << age;
    EXPECT_FALSE(reward->x < warned->right() && warned->x < reward->right() && reward->y < warned->bottom() &&
                 warned->y < reward->bottom())
        << "at " << age << " s the reward is at y " << reward->y << ".." << reward->bottom() << ", the warning "
        << warned->y << ".." << warned->bottom();
    const frontend::Box safe = screen.safe();
    EXPECT_TRUE(reward->x >= safe.x && reward->right() <= safe.right() && reward->y >= screen.barBottom() &&
                reward->bottom() <= safe.bottom())
        << age;
    effects.Update(*engine.scene(), 0.1f);
  }
  EXPECT_GE(frames, 10);
}

TEST(ViewLayout, TheNewEngineThatBuysNothingSaysLockedNotItsFifteenNines) {
  SceneSession s;
  s.Frames(1);
  s.Click("UIHandler.OpenRL");
  s.Frames(2);
  ASSERT_EQ(s.Text("LabHandler.newEngineCost"), "1.00<size=80%> Q</size>") << "the label keeps its amount";
  Drawn d;
  frontend::SceneView view;
  view.BeginFrame();
  view.DrawCanvas(d.ctx, *s.engine().scene(), frontend::Tab::Space);
  EXPECT_TRUE(d.Find("Locked"));
  EXPECT_FALSE(d.Find("1.00"));
}

// A pasted save that left three parts as a new game names them in a value longer than the
// others: it keeps clear of its own name instead of being written over it.
TEST(ViewLayout, APastedSavesLongFactKeepsClearOfItsName) {
  frontend::SaveCardsModel model;
  model.card = frontend::SaveCardsModel::Card::Question;
  model.title = "Replace your game with this save?";
  model.facts = {{"Money", "$0"}, {"As a new game", "road trip, clicker and car upgrades"}};
  model.message = "Your game as it is now is kept as a restore point first.";
  Drawn d;
  frontend::SceneView view;
  view.BeginFrame();
  frontend::SaveCards::Draw(d.ctx, view, model);
  const FakePainter::TextCall* name = d.Find("As a new game");
  ASSERT_TRUE(name);
  const float nameRight = name->at.x + d.painter.TextWidth(name->text, name->style);
  int beside = 0;  // the value's runs, on one line or wrapped in its row
  for (const FakePainter::TextCall& t : d.painter.texts) {
    if (&t == name || std::abs(t.at.y - name->at.y) > 40) continue;
    ++beside;
    EXPECT_GT(t.at.x, nameRight + 8) << t.text;
  }
  EXPECT_GT(beside, 0) << "the value is drawn in its name's row";
}

}  // namespace
}  // namespace longhaul::testing

namespace longhaul::testing {
namespace {

// The contrast ratio of two colours as the web's accessibility guidelines define it.
double ContrastRatio(frontend::Rgba a, frontend::Rgba b) {
  auto luminance = [](frontend::Rgba c) {
    auto channel = [](std::uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Rewards and the house advert's label read at 4.5:1 or better on their plate, whatever the
// plate lies over: the brightest sky, white cards, the red target and warning, the night.
TEST(ViewLayout, TextOnItsPlateReadsOverAnyBackground) {
  using namespace frontend::palette;
  const frontend::Rgba white{0xFF, 0xFF, 0xFF, 0xFF};
  for (const frontend::Rgba behind : {white, frontend::Rgba{0, 0, 0, 0xFF}, kSkyHorizon, kTapTarget, kStop, kSpaceTop}) {
    const frontend::Rgba plate = frontend::palette::Mix(behind, {kTextPlate.r, kTextPlate.g, kTextPlate.b, 0xFF},
                                                        kTextPlate.a / 255.0f);
    for (const frontend::Rgba ink : {kMoney, kGo, white})
      EXPECT_GE(ContrastRatio(ink, plate), 4.5) << int(ink.r) << "," << int(ink.g) << "," << int(ink.b) << " over "
                                               << int(behind.r) << "," << int(behind.g) << "," << int(behind.b);
  }
}

}  // namespace
}  // namespace longhaul::testing
