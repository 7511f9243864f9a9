#include "game/persistence/RestorePoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/persistence/ConfirmDialog.h"
#include "game/persistence/SaveCodec.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

namespace fs = std::filesystem;
using services::RestorePoints;

std::vector<std::uint8_t> LiveFile(std::size_t slot) {
  return services::SaveCodec::Encode(*services::StorageService::Slots()[slot].get());
}

TEST(RestorePoints, APrestigeKeepsAPointAndRestoringItBringsTheRecordsBack) {
  SceneSession s;
  s.Set("ModelMoney._money", 5000);
  s.Set("ModelPrestige._moneyStolen", 1600000);
  s.Frames(1);
  const auto moneyBefore = LiveFile(0), prestigeBefore = LiveFile(1);

  services::ConfirmDialog::instance->AskPrestige("");
  s.Click("ConfirmDialog.confirmButton");
  s.Frames(1);
  EXPECT_EQ(GetDouble(s, "ModelMoney._money"), 0);
  const json points = s.Run({{"cmd", "backups"}})["value"];
  ASSERT_EQ(points.size(), 1u) << points.dump();
  EXPECT_EQ(points[0]["reason"], "prestige");
  EXPECT_EQ(points[0]["money"], 5000);
  EXPECT_EQ(points[0]["readable"], true);
  EXPECT_TRUE(fs::is_directory(fs::path(s.stateDir()) / "backups" / points[0]["name"].get<std::string>()));
  EXPECT_FALSE(fs::exists(fs::path(s.dataDir()) / "backups")) << "the save folder keeps its five files only";

  ASSERT_EQ(s.Run({{"cmd", "restore"}, {"name", points[0]["name"]}})["ok"], true);
  EXPECT_EQ(LiveFile(0), moneyBefore);
  EXPECT_EQ(LiveFile(1), prestigeBefore);
  const json after = s.Run({{"cmd", "backups"}})["value"];
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0]["reason"], "restore") << "a restore can itself be undone";
  EXPECT_EQ(s.Run({{"cmd", "restore"}, {"name", "20000101T000000Z-nothing"}})["ok"], false);
}

TEST(RestorePoints, OnlyTheNewestTenAreKept) {
  TempFolder folder;
  engine::Engine engine;
  const RestorePoints points(folder.path());
  auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::sys_days{std::chrono::year{2026} / 12 / 18});
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back(points.Write(now + std::chrono::minutes(i), "reset", RestorePoints::LiveRecords()));
  // Two in the same second stay apart.
  names.push_back(points.Write(now + std::chrono::minutes(11), "reset", RestorePoints::LiveRecords()));
  EXPECT_EQ(names[0], "20261218T000000Z-reset");
  EXPECT_EQ(names.back(), "20261218T001100Z-reset-2");
  const auto list = points.List();
  ASSERT_EQ(list.size(), RestorePoints::kKept);
  EXPECT_EQ(list.front().name, names.back());
  EXPECT_EQ(list.back().name, names[3]);
  EXPECT_EQ(list.front().time, "2026-12-18 00:11:00Z");
  EXPECT_EQ(list.front().reason, "reset");
  EXPECT_FALSE(fs::exists(fs::path(points.folder()) / names[0]));
}

}  // namespace
}  // namespace longhaul::testing
