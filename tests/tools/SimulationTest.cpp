/*
 * Lets bots play whole simulations for a few game minutes at a coarse frame time and judges them
 * by the last row of the log. Those cases share one path: fill the options, build the simulation,
 * call RunAll, then read columns through Last. Bad options are expected to throw from the
 * constructor. Where a log row is not enough, for a leap and for a reloaded scene, the tests drive
 * a GameHost and a BotSession by hand. The TempFolder is declared before the host there, so it
 * outlives the host that keeps its data in it.
 */
#include "tools/sim/Simulation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/GameHost.h"
#include "tests/support/SceneSession.h"
#include "tools/sim/BotSession.h"
#include "tools/sim/ProgressChart.h"
#include "tools/sim/VoyagerBot.h"
#include "game/core/StorageService.h"

namespace longhaul::testing {
namespace {

// Call this only once the log has a row, so after RunAll: back() on an empty container is
// undefined.
double Last(const sim::Simulation& s, const std::string& column) {
  return s.log().rows().back().values.at(s.log().IndexOf(column));
}

TEST(Simulation, TheDriverDrivesEarnsAndBuysAndTheLogHasARowPerGameMinute) {
  sim::SimulationOptions options;
  // The 5.0 keeps the division in floating point; 5 / 60 would be 0, which the constructor
  // refuses.
  options.hours = 5.0 / 60;
  options.dt = 0.1f;  // coarse frames keep the test quick; the rules take any frame time
  options.bot = "driver";
  sim::Simulation run(options);
  ASSERT_EQ(run.playing(), std::vector<std::string>{"driver"});
  run.RunAll();
  // An ASSERT, not an EXPECT, so that a wrong row count stops the test before the last row is
  // read. Five minutes give six rows because minute 0 is logged too.
  ASSERT_EQ(run.log().rows().size(), 6u) << "minutes 0 to 5";
  EXPECT_EQ(run.log().rows().back().minute, 5);
  EXPECT_GT(Last(run, "road_distance_m"), 1000);
  // The levels are summed, so the test does not depend on which upgrade the bot buys first.
  double levels = 0;
  for (const char* garage : {"garage_money_per_km", "garage_top_speed", "garage_acceleration", "garage_brakes",
                             "garage_tank", "garage_fuel_economy"})
    levels += Last(run, garage);
  EXPECT_GE(levels, 1) << "the cheapest upgrade is bought once it is affordable";
  EXPECT_GE(Last(run, "route_goal"), 1);
  EXPECT_EQ(Last(run, "clicker_level"), 0) << "no one plays the clicker";

  const std::string csv = run.log().Csv();
  // Pins the names and the order of the columns; a column added, moved or renamed must be changed
  // here as well.
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "minute,money,road_distance_m,route_goal,garage_money_per_km,garage_top_speed,garage_acceleration,"
            "garage_brakes,garage_tank,garage_fuel_economy,ship_distance_km,research_points,lab_engine,lab_gather,"
            "lab_fuel,lab_science,lab_new_engine,chapter,leaps,clicker_level,prestige_multiplier");
  const std::string svg = sim::ProgressChart::Svg(run.log(), run.Title());
  // With start position 0, rfind can match only at the very beginning, so this is a starts-with
  // check.
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  EXPECT_NE(svg.find("game time (minutes)"), std::string::npos);
  EXPECT_NE(svg.find(">road distance (m)</text>"), std::string::npos);
}

TEST(Simulation, TheClickerTapsBuysInMaxModeAndLevelsUp) {
  sim::SimulationOptions options;
  options.hours = 3.0 / 60;
  options.dt = 0.1f;
  options.bot = "clicker";
  sim::Simulation run(options);
  run.RunAll();
  EXPECT_GE(Last(run, "clicker_level"), 1);
  EXPECT_EQ(Last(run, "road_distance_m"), 0) << "no one drives";
}

TEST(Simulation, OptionsThatMakeNoRunAreRefusedByName) {
  struct Case {
    double hours;
    float dt;
    const char* bot;
    const char* named;
  };
  // Each case spoils one option and keeps the other two valid, so the message has just one flag to
  // name.
  for (const Case& c : {Case{0, 0.0166667f, "all", "--hours"}, Case{-1, 0.0166667f, "all", "--hours"},
                        Case{1, 0, "all", "--dt"}, Case{1, 2, "all", "--dt"}, Case{1, 0.0166667f, "racer", "--bot"}}) {
    sim::SimulationOptions options;
    options.hours = c.hours;
    options.dt = c.dt;
    options.bot = c.bot;
    try {
      sim::Simulation run(options);
      ADD_FAILURE() << "no error for " << c.named;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(Simulation, TheVoyagerKeepsHalfThrustBuysLabLevelsAndLeapsWhenOffered) {
  sim::SimulationOptions options;
  options.hours = 3.0 / 60;
  options.dt = 0.1f;
  options.bot = "voyager";
  sim::Simulation run(options);
  run.RunAll();
  double levels = 0;
  for (const char* lab : {"lab_engine", "lab_gather", "lab_fuel", "lab_science"}) levels += Last(run, lab);
  EXPECT_GE(levels, 4);
  EXPECT_GT(Last(run, "ship_distance_km"), 0);

  // The leap itself, from the moment it is offered: lab, leap tab, the question, the new voyage.
  TempFolder folder;
  host::HostOptions hostOptions;
  hostOptions.dataDir = folder.path();
  host::GameHost host(hostOptions);
  sim::BotSession session(host);
  long long leaps = 0;
  sim::VoyagerBot voyager(leaps);
  host.Frame(0.1f);
  // Both distances start equal so the checks below can tell them apart: the leap must bring this
  // one under 100 and leave the lifetime one at 54,000,001 or more.
  services::StorageService::Stuff()->SetDistance(54'000'001);
  services::StorageService::Stuff()->SetLifeTimeDistance(54'000'001);
  // The limit of 20 frames, 2 seconds of game time, makes a leap that never comes a failed check,
  // not an endless loop.
  for (int frame = 0; frame < 20 && leaps == 0; ++frame) {
    session.Refresh();
    voyager.Step(session, 0.1f);
    host.Frame(0.1f);
  }
  EXPECT_EQ(leaps, 1);
  EXPECT_LT(services::StorageService::Stuff()->Distance(), 100) << "a new voyage";
  EXPECT_GE(services::StorageService::Stuff()->LifeTimeDistance(), 54'000'001);
  EXPECT_GT(services::StorageService::Stuff()->PrestigeBonus(), 1);
}

// A prestige or leap loads the scene again; the bots must look the scene up afresh.
TEST(Simulation, ASceneLoadedAgainIsANewGeneration) {
  TempFolder folder;
  host::HostOptions options;
  options.dataDir = folder.path();
  host::GameHost host(options);
  sim::BotSession session(host);
  host.Frame(0.1f);
  session.Refresh();
  EXPECT_EQ(session.generation(), 0u);
  host.Reload();
  // The generation moves on when the session is refreshed after the reload, and the lookups below
  // then search the new scene.
  session.Refresh();
  EXPECT_EQ(session.generation(), 1u);
  EXPECT_NE(session.Find("Road/Pedals/GasPedal"), nullptr);
  EXPECT_EQ(session.Find("Road/Pedals/NoSuchPedal"), nullptr);
}

}  // namespace
}  // namespace longhaul::testing
