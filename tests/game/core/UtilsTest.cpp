/*
 * Stores a moment through Utils as text in the offline record and reads it back, then checks text
 * that cannot be parsed. The record sits in the static StorageService, so the fixture clears that
 * store before each test, and the engine runs on a fake clock.
 */
#include "game/core/Utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "game/core/TimestampText.h"

namespace longhaul::core {
namespace {

using std::chrono::seconds;

class UtilsTest : public ::testing::Test {
 protected:
  UtilsTest() : engine(std::make_unique<engine::FakeClock>(engine::UtcTime{})) {
    services::StorageService::ClearForNewSession();
  }
  engine::Engine engine;
};

const engine::UtcTime kLeft = engine::UtcTime{seconds(1797581720)};  // 2026-12-18 08:15:20Z

TEST_F(UtilsTest, StoresTheMomentAsTextInTheOfflineRecordAndReadsItBack) {
  int raised = 0;
  services::StorageService::Offline()->OnDateTimeChanged.AddListener([&](const model::Text&) { ++raised; });
  // The extra 999 ms are cut and not rounded up, so the text stays at 08:15:20Z.
  Utils::SetDateTime(kLeft + std::chrono::milliseconds(999));
  EXPECT_EQ(services::StorageService::Offline()->DateTime(), "2026-12-18 08:15:20Z");
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(Utils::GetDateTime(engine::UtcTime{}), kLeft);  // whole seconds only
}

TEST_F(UtilsTest, MissingOrDamagedTextIsAnErrorAndNotTheDefault) {
  auto offline = services::StorageService::Offline();
  for (const model::Text& stored :
       {model::Text(), model::Text(""), model::Text("2026-12-18T08:15:20Z"), model::Text("garbage")}) {
    offline->SetDateTime(stored);
    // kLeft is passed as the default, so a quiet fallback would return it and fail here. Absent
    // text throws just like malformed text.
    EXPECT_THROW(Utils::GetDateTime(kLeft), TimestampFormatError) << stored.value_or("(none)");
  }
}

}  // namespace
}  // namespace longhaul::core
