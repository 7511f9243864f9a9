#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/core/Notation.h"
#include "tests/support/SceneQueries.h"

namespace longhaul::testing {
namespace {

TEST(SharedReadouts, TheClickerMoneyCardShowsWhatTheRoadEarned) {
  SceneSession s;
  s.Frames(1);
  // Just short of the first paid kilometre, so a few seconds of gas pay it.
  s.Set("ModelMoney._distance", 990.0);
  s.Frames(1);
  s.PointerDown("//GasPedal");
  ASSERT_TRUE(FramesUntil(s, [&] { return GetDouble(s, "ModelMoney._money") > 0; }, 600));
  s.PointerUp("//GasPedal");
  s.Frames(1);
  const double money = GetDouble(s, "ModelMoney._money");
  EXPECT_EQ(s.Text("BalanceManager.moneyText"), core::Notation::NotationMethod(money, "F1"))
      << "the clicker's card shows the money the road paid, with no tap on the clicker";
}

// Every label that shows an amount in letters ("1.50<size=80%> K</size>") is written in the new
// style once the player picks another one, whether its value moved since or not.
TEST(SharedReadouts, EveryLabelFollowsANotationChange) {
  SceneSession s;
  s.Frames(1);
  s.Set("ModelMoney._money", 12345.0);
  s.Set("ModelMoney._distance", 2'500'000.0);
  s.Set("ModelStuff._researchPoints", 54321.0);
  s.Set("ModelStuff._source", 7777.0);
  s.Set("ModelPrestige._moneyStolen", 8888.0);
  s.Set("ModelStuff._questAmount", 25000.0);
  s.Reload();  // the mission's sentence is written when the scene starts
  s.Frames(3);
  const std::regex letters(R"(\d\.\d\d<size=[^>]*>\s*[A-Z]{1,2}\s*</size>)");
  auto lettered = [&] {
    std::vector<std::string> found;
    for (const auto& o : s.Tree()) {
      bool label = false;
      for (const auto& c : o["components"]) label = label || c == "Text";
      if (!label) continue;
      const std::string text = s.Text(o["path"].get<std::string>());
      if (std::regex_search(text, letters)) found.push_back(o["path"].get<std::string>() + ": " + text);
    }
    return found;
  };
  ASSERT_FALSE(lettered().empty()) << "the amounts above read in letters to begin with";

  for (const char* style : {"scientific", "engineering"}) {
    SCOPED_TRACE(style);
    s.Run({{"cmd", "settings"}, {"notation", style}});
    s.Frames(1);
    EXPECT_EQ(lettered(), std::vector<std::string>{});
    s.Run({{"cmd", "settings"}, {"notation", "letters"}});
    s.Frames(1);
  }
}

}  // namespace
}  // namespace longhaul::testing
