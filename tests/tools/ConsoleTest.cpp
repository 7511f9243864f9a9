/*
 * Drives the game through its text console: JSON commands go in, JSON answers come out, and the
 * tests compare these with the records and the car's state. Most tests hold a SceneSession and use
 * its helpers, with Run for a whole command and ExecuteLine for raw text. Pointer input takes
 * effect when a frame runs, so Frames stands between an action and the check on it. Refusals
 * matter as much as results: a refused command must answer with a telling error and leave the game
 * as it was. The ConsoleBinary tests start the built program through a shell and exist only when
 * its path is defined at build time.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/StorageService.h"
#include "game/roadtrip/CarManager.h"
#include "host/GameHost.h"
#include "tools/console/ConsoleSession.h"
#include "tests/support/SceneSession.h"

namespace longhaul::testing {
namespace {

using json = nlohmann::ordered_json;

TEST(Console, FreshSceneHasNewGameRecordsAndStartsRiding) {
  SceneSession s;
  const json money = s.Get("ModelMoney");
  EXPECT_EQ(money["_fuel"], 10);
  EXPECT_EQ(money["_maxSpeed"], 20);
  EXPECT_EQ(money["_cashForDistance"], 12);
  // Compares the printed text and not the number: these are the digits of the float 0.001 widened
  // to a double.
  EXPECT_EQ(s.Run({{"cmd", "get"}, {"path", "ModelMoney._fuelTake"}}).dump(),
            R"({"ok":true,"value":0.0010000000474974513})");
  s.Frames(1);
  // The state machine sits before the canvases, so its start lines come first.
  const std::vector<std::string> log = s.Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "New state: Riding");
  EXPECT_EQ(log[1], "New state: Starting");
  EXPECT_TRUE(s.Log().empty()) << "log returns only the lines since the last log command";
}

TEST(Console, RefusedCommandsAnswerWithAnErrorAndTheConsoleGoesOn) {
  SceneSession s;
  struct Case {
    const char* line;
    const char* errorPart;
  };
  // The cases go from lines that cannot be parsed, through wrong argument types and unknown names,
  // to values that do not fit. 4294967296 is 2^32, which would become 0 if it were cut down to 32
  // bits.
  const Case cases[] = {
      {"not json", "not valid JSON"},
      {"[1,2]", "JSON object"},
      {R"({"cmd":"fly"})", "unknown command \"fly\""},
      {R"({"cmd":42})", "\"cmd\" must be a text"},
      {R"({"cmd":"frames","n":-1})", "\"n\""},
      {R"({"cmd":"frames","dt":"fast"})", "\"dt\""},
      {R"({"cmd":"get","path":"ModelCar"})", "no record named \"ModelCar\""},
      {R"({"cmd":"get","path":"ModelMoney._gold"})", "no field \"_gold\""},
      {R"({"cmd":"set","path":"ModelMoney._money","value":"lots"})", "_money"},
      {R"({"cmd":"set","path":"ModelMoney._currentGoal","value":1.5})", "_currentGoal"},
      {R"({"cmd":"set","path":"ModelMoney._currentGoal","value":4294967296})", "_currentGoal"},
      {R"({"cmd":"text","path":"Nowhere/Thing"})", "no object at path"},
      {R"({"cmd":"click","path":"//Ghost"})", "no object named"},
      {R"({"cmd":"click","path":"System/GameManager"})", "not a button"},
      {R"({"cmd":"app","event":"explode"})", "unknown app event"},
      {R"({"cmd":"clock","set":"yesterday"})", "yesterday"},
      {R"({"cmd":"control","path":"NoSuchType.field"})", "NoSuchType"},
  };
  for (const Case& c : cases) {
    // ExecuteLine takes the bare line, which lets the test send text that is not JSON at all.
    const json answer = s.console().ExecuteLine(c.line);
    EXPECT_EQ(answer["ok"], false) << c.line;
    EXPECT_NE(answer.value("error", std::string()).find(c.errorPart), std::string::npos)
        << c.line << " answered " << answer.dump();
  }
  // Frame 2 after asking for two frames shows that the refused "frames" commands above ran none.
  EXPECT_EQ(s.Run({{"cmd", "frames"}, {"n", 2}}), (json{{"ok", true}, {"frame", 2}}));
}

TEST(Console, SetWritesThroughThePropertyAndNonFiniteValuesRoundTrip) {
  SceneSession s;
  int heard = 0;
  // The listener counts change events, which shows that the console sets the money through its
  // property and does not write past it.
  services::StorageService::Money()->OnMoneyChanged.AddListener([&](double) { ++heard; });
  // JSON has no numbers for these three, so they travel as text in both directions.
  for (const char* v : {"NaN", "Infinity", "-Infinity"}) {
    s.Set("ModelMoney._money", v);
    EXPECT_EQ(s.Get("ModelMoney._money"), v);
  }
  EXPECT_EQ(heard, 3);
  // Widened to a double, this float would print as 0.10000000149011612.
  s.Set("ModelMoney._fuel", 0.1);
  EXPECT_EQ(s.Run({{"cmd", "get"}, {"path", "ModelMoney._fuel"}}).dump(), R"({"ok":true,"value":0.1})")
      << "a float prints as the shortest text of the float, not of the widened double";
  s.Set("ModelOffline._dateTime", nullptr);
  EXPECT_TRUE(s.Get("ModelOffline._dateTime").is_null());
  // Numbers and a non-finite value given as text can stand in the same array.
  s.Set("ModelUpgrades._upgradeLevels", json::array({1, 2.5, "NaN"}));
  EXPECT_EQ(s.Get("ModelUpgrades._upgradeLevels").dump(), R"([1,2.5,"NaN"])");
}

TEST(Console, ClockAdvancesWithFramesAndOnCommand) {
  SceneSession s;
  EXPECT_EQ(s.Run({{"cmd", "clock"}}).value("value", ""), "2026-12-18 08:15:20Z");
  // 120 frames of half a second move the clock by one minute.
  s.Frames(120, 0.5f);
  EXPECT_EQ(s.Run({{"cmd", "clock"}}).value("value", ""), "2026-12-18 08:16:20Z");
  // 86,400 seconds are one day, so only the date changes.
  s.ClockAdvance(86400);
  EXPECT_EQ(s.Run({{"cmd", "clock"}}).value("value", ""), "2026-12-19 08:16:20Z");
  EXPECT_EQ(s.Run({{"cmd", "clock"}, {"set", "2030-01-01 00:00:00Z"}}).value("value", ""), "2030-01-01 00:00:00Z");
}

TEST(Console, AfterQuitEveryCommandIsRefused) {
  SceneSession s;
  s.App("quit");
  EXPECT_EQ(s.Run({{"cmd", "frames"}}).value("error", ""), "the game has quit");
}

TEST(Console, TreeListsObjectsInSceneOrderWithTheirComponents) {
  SceneSession s;
  const json tree = s.Tree();
  ASSERT_GE(tree.size(), 3u);
  EXPECT_EQ(tree[0]["path"], "Persistence") << "the persistence object comes first, so it wakes first";
  // The checks in the loop run only if the object is there, so without this flag a missing
  // GameManager would pass unnoticed.
  bool managerSeen = false;
  for (const auto& node : tree)
    if (node["path"] == "System/GameManager") {
      managerSeen = true;
      EXPECT_EQ(node["components"], json::array({"GameManager"}));
      EXPECT_EQ(node["active"], true);
    }
  EXPECT_TRUE(managerSeen);
}

// Gas with one finger, brake with another: each up releases the pointer that went down on its
// own pedal, so letting go of both leaves no pedal held.
TEST(Console, SeveralPointersAreHeldAndReleasedEachOnItsOwnObject) {
  SceneSession s;
  // No pointer number is given, so the console picks a free one and names it in its answer.
  const json gasDown = s.Run({{"cmd", "pointer_down"}, {"path", "//GasPedal"}});
  const json brakeDown = s.Run({{"cmd", "pointer_down"}, {"path", "//BrakePedal"}});
  ASSERT_EQ(gasDown["ok"], true);
  EXPECT_NE(gasDown["pointer"], brakeDown["pointer"]);
  s.Frames(1);
  // An up by path finds the pointer that went down on that object, so the brake's pointer stays
  // held although it was pressed later.
  EXPECT_EQ(s.Run({{"cmd", "pointer_up"}, {"path", "//GasPedal"}})["pointer"], gasDown["pointer"]);
  s.Frames(1);
  EXPECT_EQ(roadtrip::CarManager::instance->gasIsOn, false);
  EXPECT_EQ(roadtrip::CarManager::instance->brakeisOn, true);
  s.PointerUp("//BrakePedal");
  // Gives the car some speed to lose. Thirty frames without a pedal must bring it below 5, which a
  // gas pedal still held would prevent.
  s.Set("ModelMoney._speed", 5);
  s.Frames(30);
  EXPECT_EQ(roadtrip::CarManager::instance->gasIsOn, false);
  EXPECT_EQ(roadtrip::CarManager::instance->brakeisOn, false);
  EXPECT_LT(s.Get("ModelMoney._speed").get<double>(), 5) << "with no pedal held the car does not speed up";

  struct Case {
    json command;
    const char* errorPart;
  };
  // In turn: a pedal with nothing on it, a number that was not pressed, a negative number, and an
  // up that names neither path nor pointer. The first error shows the full path behind the short
  // "//GasPedal".
  const Case refused[] = {
      {{{"cmd", "pointer_up"}, {"path", "//GasPedal"}}, "no pointer is down on Road/Pedals/GasPedal"},
      {{{"cmd", "pointer_up"}, {"pointer", 9}}, "pointer 9 is not down"},
      {{{"cmd", "pointer_down"}, {"path", "//GasPedal"}, {"pointer", -1}}, "\"pointer\""},
      {{{"cmd", "pointer_up"}}, "\"path\""},
  };
  for (const Case& c : refused) {
    const json answer = s.Run(c.command);
    EXPECT_EQ(answer["ok"], false) << c.command.dump();
    EXPECT_NE(answer.value("error", std::string()).find(c.errorPart), std::string::npos) << answer.dump();
  }

  // Fresh pointers that are never released run out instead of piling up.
  std::size_t downs = 0;
  while (s.Run({{"cmd", "pointer_down"}, {"path", "//GasPedal"}})["ok"] == true) ++downs;
  EXPECT_EQ(downs, host::GameHost::kMaxHeldPointers);
  // Each up by path releases one pointer, so the pedal needs as many ups as it took downs. If one
  // stayed held, the gas would still be on in the last check.
  for (std::size_t i = 0; i < downs; ++i) s.PointerUp("//GasPedal");
  s.Frames(1);

  // A numbered pointer is released by its number, wherever it went down.
  EXPECT_EQ(s.Run({{"cmd", "pointer_down"}, {"path", "//GasPedal"}, {"pointer", 7}})["pointer"], 7);
  s.Frames(1);
  EXPECT_EQ(roadtrip::CarManager::instance->gasIsOn, true);
  // The number is enough here; no path is given.
  EXPECT_EQ(s.Run({{"cmd", "pointer_up"}, {"pointer", 7}})["ok"], true);
  s.Frames(1);
  EXPECT_EQ(roadtrip::CarManager::instance->gasIsOn, false);
}

TEST(Console, HelpListsEveryCommandAndTheInputQueueIsBounded) {
  SceneSession s;
  const json help = s.Run({{"cmd", "help"}})["value"];
  // Equal sizes together with the search by name below mean that help neither misses a command nor
  // lists an extra one.
  ASSERT_EQ(help.size(), tools::ConsoleSession::Commands().size());
  for (const auto& c : tools::ConsoleSession::Commands())
    EXPECT_NE(help.dump().find("\\\"cmd\\\":\\\"" + std::string(c.name) + "\\\""), std::string::npos) << c.name;

  // Declared outside the loop because the refusal that ends it is examined afterwards.
  json answer;
  std::size_t accepted = 0;
  while ((answer = s.Run({{"cmd", "click"}, {"path", "GarageManager.UpgradeMaxSpeed"}}))["ok"] == true) ++accepted;
  EXPECT_EQ(accepted, host::GameHost::kMaxQueuedInputs);
  EXPECT_NE(answer.value("error", std::string()).find("run a frame first"), std::string::npos) << answer.dump();
  // One frame empties the queue, and the same click is accepted again.
  s.Frames(1);
  EXPECT_EQ(s.Run({{"cmd", "click"}, {"path", "GarageManager.UpgradeMaxSpeed"}})["ok"], true);
}

TEST(Console, DeepValuesHugeNumbersAndClockJumpsBeyondItsSpanAreRefusedAndTheGameGoesOn) {
  SceneSession s;
  // A known value, so that the refused write below can be shown to have left it alone.
  s.Set("ModelMoney._currentGoal", 3);
  // The value nested 65,000 deep once ended the process while its error message was printed.
  const std::string deep = std::string(65000, '[') + std::string(65000, ']');
  const json nested = s.console().ExecuteLine(R"({"cmd":"set","path":"ModelMoney._money","value":)" + deep + "}");
  EXPECT_EQ(nested["ok"], false);
  EXPECT_NE(nested.value("error", std::string()).find("nests deeper than 32 levels"), std::string::npos) << nested.dump();

  // This is 2^64 - 1, which would turn into -1 if it were forced into a signed 64-bit number.
  const json wrapped = s.Run({{"cmd", "set"}, {"path", "ModelMoney._currentGoal"}, {"value", 18446744073709551615u}});
  EXPECT_EQ(wrapped["ok"], false);
  EXPECT_NE(wrapped.value("error", std::string()).find("beyond the range"), std::string::npos) << wrapped.dump();
  EXPECT_EQ(s.Get("ModelMoney._currentGoal"), 3);

  struct Jump {
    const char* from;
    double advance;
  };
  // The span is that of a signed 64-bit count of nanoseconds around 1970, which runs from 1677 to
  // 2262. 1e10 seconds are about 317 years and lead past its end, -2e10 are about 634 years back
  // and lead before its start. The other two begin less than a second from either end, so a single
  // second is too much.
  const Jump jumps[] = {{"2026-12-18 08:15:20Z", 1e10}, {"2026-12-18 08:15:20Z", -2e10},
                        {"2262-04-11 23:47:16Z", 1}, {"1677-09-21 00:12:44Z", -1}};
  for (const Jump& j : jumps) {
    ASSERT_EQ(s.Run({{"cmd", "clock"}, {"set", j.from}})["ok"], true);
    const json answer = s.Run({{"cmd", "clock"}, {"advance", j.advance}});
    EXPECT_EQ(answer["ok"], false) << j.from << " + " << j.advance;
    EXPECT_NE(answer.value("error", std::string()).find("outside the span it can hold"), std::string::npos) << answer.dump();
    EXPECT_EQ(s.Run({{"cmd", "clock"}})["value"], j.from) << "the clock stays where it was";
  }
  // Setting the clock beyond the span is refused just as advancing it there is.
  EXPECT_EQ(s.Run({{"cmd", "clock"}, {"set", "2262-04-12 00:00:00Z"}})["ok"], false);
  // Frames at the very end of the span hold the clock there rather than wrapping it to 1677.
  s.Run({{"cmd", "clock"}, {"set", "2262-04-11 23:47:16Z"}});
  s.Frames(120);
  EXPECT_EQ(s.Run({{"cmd", "clock"}})["value"], "2262-04-11 23:47:16Z");
  // Pausing stores the clock's time in the offline record, so the time at the edge must also
  // survive being written and read back.
  s.App("pause");
  s.Frames(1);
  EXPECT_EQ(s.Get("ModelOffline._dateTime"), "2262-04-11 23:47:16Z");
}

TEST(Console, WithoutASceneEveryCommandThatNeedsOneIsRefused) {
  SceneSession s;
  s.Set("ModelMoney._money", 1);
  // Quitting is how the test gets a console without a scene.
  s.App("quit");
  for (const auto& c : tools::ConsoleSession::Commands()) {
    // Commands are sent bare, without their arguments. Those that need a scene must be refused,
    // and the others must succeed even so, which ties the needsScene flag to what the console
    // does.
    const json answer = s.Run({{"cmd", std::string(c.name)}});
    EXPECT_EQ(answer["ok"], !c.needsScene) << c.name << " " << answer.dump();
  }
}

#ifdef LONGHAUL_CONSOLE_BINARY
// Runs a shell command; its standard output and whether it exited with 0.
std::pair<std::string, bool> Shell(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  // If the shell cannot be started there is nothing to close, and the caller sees a failed run
  // with no output.
  if (pipe == nullptr) return {"", false};
  std::string output;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  // pclose waits for the command to end and gives its wait status, which is 0 only for a normal
  // exit with code 0. The output has been read to its end by then, so the child cannot be stuck on
  // a full pipe.
  return {output, pclose(pipe) == 0};
}

// The real binary: one answer line per command, errors included, and EOF ends it as a quit.
TEST(ConsoleBinary, AnswersOneLinePerCommandOverStdio) {
  TempFolder folder;
  const std::string input = folder.path() + "/commands.jsonl";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the program reads it.
  std::ofstream(input) << "{\"cmd\":\"get\",\"path\":\"ModelMoney._maxSpeed\"}\n"
                          "bad line\n"
                          "\n"
                          "{\"cmd\":\"frames\",\"n\":1}\n";
  const std::string command = std::string(LONGHAUL_CONSOLE_BINARY) + " --data-dir '" + folder.path() +
                              "' --clock '2026-12-18 08:15:20Z' < '" + input + "'";
  const auto [output, exitedWell] = Shell(command);
  EXPECT_TRUE(exitedWell);
  // Four lines go in and three answers come out: the blank line gets none, and the bad one does
  // not stop the frame after it.
  EXPECT_EQ(output,
            "{\"ok\":true,\"value\":20}\n"
            "{\"ok\":false,\"error\":\"the line is not valid JSON\"}\n"
            "{\"ok\":true,\"frame\":1}\n");
}

TEST(ConsoleBinary, ABrokenContentFileStopsStartUpWithItsName) {
  TempFolder folder;
  const std::string content = folder.path() + "/content.json";
  std::ofstream(content) << "{ not json";
  // Error output is merged into standard output because Shell captures only the latter. Reading
  // from /dev/null means that the program cannot hang waiting for commands if it does start.
  const std::string command = std::string(LONGHAUL_CONSOLE_BINARY) + " --data-dir '" + folder.path() +
                              "' --content '" + content + "' < /dev/null 2>&1";
  const auto [output, exitedWell] = Shell(command);
  EXPECT_FALSE(exitedWell);
  EXPECT_NE(output.find(content + ": is not valid JSON"), std::string::npos) << output;
}
#endif

// What the window's start card says, the console answers: the record that fell back, why, where
// its bytes are kept; "backups" and "restore" then bring the game back.
TEST(Console, DamagedNamesWhatCouldNotBeReadAtStartAndRestoreBringsThePointBack) {
  TempFolder folder;
  SceneSession::Options options;
  options.dataDir = folder.path() + "/data";
  options.stateDir = folder.path() + "/state";
  {
    // The first session lives in its own block so that it is over before its saved file is damaged
    // and a second one opens the same folders.
    SceneSession s(options);
    EXPECT_EQ(s.Run({{"cmd", "damaged"}}), (json{{"ok", true}, {"value", json::array()}}));
    s.Run({{"cmd", "set"}, {"path", "ModelMoney._money"}, {"value", 4321}});
    s.Run({{"cmd", "import_text"}, {"text", s.Run({{"cmd", "export_text"}})["value"]}});  // keeps a point
    s.Run({{"cmd", "app"}, {"event", "quit"}});
  }
  // Changes the size of the money record alone; the other records stay readable, which is why one
  // entry is expected below.
  std::filesystem::resize_file(options.dataDir + "/userDataGAME_FILE_SAVE_MONEY", 500);
  SceneSession s(options);
  const json damaged = s.Run({{"cmd", "damaged"}});
  ASSERT_EQ(damaged["value"].size(), 1u) << damaged.dump();
  EXPECT_EQ(damaged["value"][0]["record"], "ModelMoney");
  EXPECT_EQ(damaged["value"][0]["keptAs"], "userDataGAME_FILE_SAVE_MONEY.unreadable");
  EXPECT_NE(damaged["value"][0]["reason"].get<std::string>().find("changed from outside the game"), std::string::npos);
  const json points = s.Run({{"cmd", "backups"}});
  ASSERT_FALSE(points["value"].empty());
  // Restores the first point listed, using the name that "backups" gave for it.
  EXPECT_EQ(s.Run({{"cmd", "restore"}, {"name", points["value"][0]["name"]}})["ok"], true);
  // The 4321 can only have come from the restored point, since the money record itself could not
  // be read.
  EXPECT_EQ(s.Run({{"cmd", "get"}, {"path", "ModelMoney._money"}})["value"], 4321);
}

}  // namespace
}  // namespace longhaul::testing
