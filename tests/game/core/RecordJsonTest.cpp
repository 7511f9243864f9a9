/*
 * Checks how JSON values become typed record fields and how they are described in error messages.
 * The first test sends number texts on both sides of the Int32 and Float limits through
 * json::parse and FieldFromJson. The second builds very deep and very wide values for
 * NestsDeeperThan and DescribeJson, then checks that a refused field repeats the same short
 * description.
 */
#include "game/core/RecordJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace longhaul::model {
namespace {

using nlohmann::json;

TEST(RecordJson, NumbersOutsideAFieldsRangeAreRefusedRatherThanWrappedOrOverflowed) {
  struct Case {
    const char* text;
    FieldType type;
    bool accepted;
  };
  // The Float limit turns at the midpoint between the largest float and 2^128. The double at that
  // midpoint, 3.4028235677973366e38, is a tie that rounds to infinity and is refused; the next
  // double below it still rounds down and is accepted.
  const Case cases[] = {
      {"2147483647", FieldType::Int32, true},
      {"-2147483648", FieldType::Int32, true},
      {"2147483648", FieldType::Int32, false},
      {"-2147483649", FieldType::Int32, false},
      {"4294967295", FieldType::Int32, false},
      {"18446744073709551615", FieldType::Int32, false},  // read as signed it would be -1
      {"9223372036854775808", FieldType::Int32, false},
      {"3.4028235e38", FieldType::Float, true},  // the largest float as the console prints it
      {"-3.4028235e38", FieldType::Float, true},
      {"3.4028235677973362e38", FieldType::Float, true},  // still rounds down to the largest float
      {"3.4028235677973366e38", FieldType::Float, false},  // rounds to infinity
      {"1e39", FieldType::Float, false},
      {"-1e300", FieldType::Float, false},
      {"\"Infinity\"", FieldType::Float, true},  // asked for by name, not by overflow
      {"\"NaN\"", FieldType::Float, true},
      {"1e308", FieldType::Double, true},
  };
  for (const Case& c : cases) {
    const json value = json::parse(c.text);
    if (c.accepted) {
      EXPECT_NO_THROW(FieldFromJson(value, c.type, "_x")) << c.text;
    } else {
      try {
        FieldFromJson(value, c.type, "_x");
        ADD_FAILURE() << "accepted " << c.text;
      } catch (const std::invalid_argument& e) {
        // A value of the wrong type also throws std::invalid_argument, so the word in the message
        // shows that the range was the reason.
        EXPECT_NE(std::string(e.what()).find("beyond"), std::string::npos) << e.what();
      }
    }
  }
  EXPECT_EQ(std::get<float>(FieldFromJson(json::parse("3.4028235e38"), FieldType::Float, "_x")),
            std::numeric_limits<float>::max());
  EXPECT_EQ(std::get<std::int32_t>(FieldFromJson(json::parse("-2147483648"), FieldType::Int32, "_x")),
            std::numeric_limits<std::int32_t>::min());
}

TEST(RecordJson, DeepAndWideValuesAreDescribedShortlyAndMeasuredWithoutRecursion) {
  // Nested far deeper than a recursive walk or print could survive.
  constexpr std::size_t kDepth = 200000;
  const json deep = json::parse(std::string(kDepth, '[') + std::string(kDepth, ']'));
  EXPECT_TRUE(NestsDeeperThan(deep, kMaxJsonDepth));
  // Depth follows the longest chain of lists: the outer one, its second entry and [3] make 3,
  // which is within a limit of 3 but over 2. A bare number counts 0.
  EXPECT_FALSE(NestsDeeperThan(json::parse("[[1],[2,[3]]]"), 3));
  EXPECT_TRUE(NestsDeeperThan(json::parse("[[1],[2,[3]]]"), 2));
  EXPECT_FALSE(NestsDeeperThan(json(5), 0));
  EXPECT_EQ(DescribeJson(deep), "a list of 1 entries");
  EXPECT_EQ(DescribeJson(json::parse("[1,2]")), "[1,2]");
  // Long text is cut to 60 characters, whereas a long list is replaced by its entry count.
  EXPECT_EQ(DescribeJson(json(std::string(1000, 'x'))).size(), 60u);
  json wide = json::array();
  for (int i = 0; i < 100000; ++i) wide.push_back(i);
  EXPECT_EQ(DescribeJson(wide), "a list of 100000 entries");
  try {
    FieldFromJson(wide, FieldType::Double, "_money");
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "field _money takes double, not a list of 100000 entries");
  }
}

}  // namespace
}  // namespace longhaul::model
