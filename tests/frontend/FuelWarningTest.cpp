/*
 * Checks the thresholds of the fuel warning and what a player sees of it. The first test asks for
 * levels directly; the second draws whole tabs into a fake painter, once with fuel and once with
 * empty tanks, and compares the recorded texts by wording, colour and height. Draw runs no game
 * frame, so fuel must be set and the session advanced before it is called.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "frontend/shell/FuelWarning.h"
#include "frontend/view/Effects.h"
#include "frontend/view/ImageBank.h"
#include "frontend/view/PainterPalette.h"
#include "frontend/view/SceneView.h"
#include "tests/frontend/FakePainter.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

using frontend::FuelLevel;

TEST(FuelWarning, TheCarsTankWarnsBelowAFifthAndTheShipsWhenEmpty) {
  struct Case {
    double fuel, volume;
    FuelLevel level;
  };
  // The limit itself still counts as enough: 6 of 30 is exactly a fifth and Ok, 5.9 is Low. Zero
  // and anything below it are Empty.
  for (const Case c : {Case{30, 30, FuelLevel::Ok}, Case{6, 30, FuelLevel::Ok}, Case{5.9, 30, FuelLevel::Low},
                       Case{0.01, 30, FuelLevel::Low}, Case{0, 30, FuelLevel::Empty}, Case{-1, 30, FuelLevel::Empty}})
    EXPECT_EQ(frontend::FuelWarning::Road(c.fuel, c.volume), c.level) << c.fuel << " of " << c.volume;
  EXPECT_EQ(frontend::FuelWarning::Ship(0), FuelLevel::Empty);
  EXPECT_EQ(frontend::FuelWarning::Ship(0.1), FuelLevel::Ok);
}

// One frame of a tab drawn into the fake painter, with the gas pedal held down.
struct Drawn {
  FakePainter painter;
  const FakePainter::TextCall* Find(std::string_view text) const {
    auto it = std::find_if(painter.texts.begin(), painter.texts.end(),
                           [&](const FakePainter::TextCall& t) { return t.text.find(text) != std::string::npos; });
    // Null when no single drawn text contains the words, so callers assert before reading the
    // result. The pointer goes into the painter's list and would dangle if more text were drawn.
    return it == painter.texts.end() ? nullptr : &*it;
  }
};

void Draw(SceneSession& s, frontend::Tab tab, Drawn& out) {
  frontend::Effects effects;
  frontend::SceneView view;
  frontend::ImageBank images;
  frontend::Interaction input;
  // Marks the pedal as pressed for the drawing alone; no pointer is sent to the host, so the game
  // does not start to drive or burn fuel.
  input.pressed.insert(&s.console().host().Resolve("//GasPedal"));
  frontend::ArtContext ctx{out.painter, images, effects, input, 0, frontend::Rgba{}};
  frontend::FuelWarning::Read(ctx);
  view.BeginFrame();
  view.DrawCanvas(ctx, *s.engine().scene(), tab);
}

TEST(FuelWarning, AnEmptyTankReadsInTheWarningColourSaysWhereToRefillAndTheGasDoesNotLookPressed) {
  SceneSession s;
  s.Frames(2);
  Drawn full;
  Draw(s, frontend::Tab::Road, full);
  ASSERT_TRUE(full.Find(" L"));
  EXPECT_NE(full.Find(" L")->style.color, frontend::palette::kStop);
  EXPECT_FALSE(full.Find("gas pump"));

  s.Set("ModelMoney._fuel", 0);
  s.Set("ModelStuff._fuel", 0);
  s.Frames(2);
  Drawn road, space;
  Draw(s, frontend::Tab::Road, road);
  Draw(s, frontend::Tab::Space, space);
  ASSERT_TRUE(road.Find("0.0 L"));
  EXPECT_EQ(road.Find("0.0 L")->style.color, frontend::palette::kStop);
  EXPECT_TRUE(road.Find("fill up at the garage's gas pump"));
  EXPECT_TRUE(space.Find("fuel converter"));
  ASSERT_TRUE(full.Find("GAS") && road.Find("GAS"));
  // Canvas y grows downwards, so the smaller y is the higher label: the pedal that works is drawn
  // pushed down, the one without fuel is not.
  EXPECT_LT(road.Find("GAS")->at.y, full.Find("GAS")->at.y) << "a held pedal that does nothing stays up";
}

}  // namespace
}  // namespace longhaul::testing
