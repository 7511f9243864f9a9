/*
 * Holds the notation to the exact text a player sees, for amounts chosen at the edges where that
 * text changes form. Up to 1000, negatives included, the caller's format code decides; above that
 * the code is ignored, and the style decides between a suffix and an exponent. NotationMethod
 * takes its style from the process-wide player settings, so a test that changes the style must put
 * Letters back, while AppendNotation is told the style by its caller.
 */
#include "game/core/Notation.h"
#include "game/core/PlayerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace longhaul::core {
namespace {

// One amount, the format code passed with it and the text wanted in the Letters style.
struct NotationCase {
    double x;
    const char* code;
    const char* expected;
};

// Adds nothing to the base; it only ties the cases below to the test body.
class NotationMethodTest : public ::testing::TestWithParam<NotationCase> {};

TEST_P(NotationMethodTest, GivesPlayerText)
{
    const auto& c = GetParam();
    EXPECT_EQ(Notation::NotationMethod(c.x, c.code), c.expected) << "x " << c.x;
}

// Still under the 10^30 where the exponent form starts, so it keeps a suffix, yet its logarithm
// rounds to 30 and picks the suffix of 30, giving 1.00 EE and not 1000.00 DD.
const double kBelow1e30 = std::nextafter(1e30, 0.0);
constexpr double kInf = std::numeric_limits<double>::infinity();

// In the exponent form of this style the exponent is a multiple of three: 3.4e31 is 34.00e30, and
// the largest double, about 1.7977e308, is 179.77e306.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotationMethodTest,
    ::testing::Values(
        NotationCase{0.5, "F2", "0.50"}, NotationCase{999, "F0", "999"},
        // 1000 itself is not abbreviated.
        NotationCase{1000, "F1", "1000.0"}, NotationCase{0, "F3", "0.000"},
        // Negatives are never abbreviated, however large.
        NotationCase{-5000, "F0", "-5000"}, NotationCase{-1e40, "F0",
            "-10000000000000000303786028427003666890752"},
        NotationCase{1000.5, "F1", "1.00<size=80%> K</size>"},
        NotationCase{1500, "F1", "1.50<size=80%> K</size>"},
        NotationCase{999994, "F0", "999.99<size=80%> K</size>"},
        // The suffix follows x, not the rounded mantissa.
        NotationCase{999995, "F0", "1000.00<size=80%> K</size>"},
        NotationCase{1000000, "F0", "1.00<size=80%> M</size>"},
        NotationCase{12345678, "F0", "12.35<size=80%> M</size>"},
        NotationCase{2.5e15, "F0", "2.50<size=80%> Q</size>"},
        NotationCase{7.2e28, "F0", "72.00<size=80%> DD</size>"},
        // log10 of the largest double below 10^30 rounds up to 30.
        NotationCase{kBelow1e30, "F0", "1.00<size=80%> EE</size>"},
        NotationCase{1e30, "F0", "1.00e30"}, NotationCase{3.4e31, "F0", "34.00e30"},
        NotationCase{std::numeric_limits<double>::max(), "F0", "179.77e306"},
        // Amounts that are not numbers never reach the suffix table.
        NotationCase{std::numeric_limits<double>::quiet_NaN(), "F0", "NaN"},
        NotationCase{kInf, "F1", "Infinity"}, NotationCase{-kInf, "F2", "-Infinity"}));

// The style is the player's setting; without a host, the process's own settings hold it.
void UseStyle(NotationStyle style) {
    // The change stays in force for later tests in the same process.
    PlayerSettingsStore::Current().Change([style](PlayerSettings& s) { s.notation = style; });
}

TEST(Notation, EveryGroupUpToTheExponentFormHasItsSuffix)
{
    const auto& table = Notation::prefixes();
    // The keys are powers of ten, 3 to 48 in steps of three, which makes 16.
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table.at(3), "K");
    EXPECT_EQ(table.at(30), "EE");
    EXPECT_EQ(table.at(48), "KK");
    // Ends before 30, where a round amount turns to the exponent form. The factor 2 keeps each
    // amount well away from the edges of its group.
    for (int e = 3; e < 30; e += 3) {
        const std::string text = Notation::NotationMethod(2 * std::pow(10.0, e), "F0");
        EXPECT_EQ(text, "2.00<size=80%> " + table.at(e) + "</size>");
    }
}

TEST(Notation, NoAmountThrowsWhateverItsSize)
{
    // Runs until the product overflows to infinity. Three steps multiply by about 389, less than a
    // thousand, so no group is jumped over.
    for (double x = 1001; std::isfinite(x); x *= 7.3)
        EXPECT_NO_THROW(Notation::NotationMethod(x, "F0")) << x;
    // The smallest positive double is far below 1000 and goes through the format code instead.
    EXPECT_NO_THROW(Notation::NotationMethod(std::numeric_limits<double>::denorm_min(), "F0"));
}

TEST(Notation, CallersCodeOnlyMattersUpTo1000)
{
    // At 5 the code is read and refused; at 1500 the same code is never looked at.
    EXPECT_THROW(Notation::NotationMethod(5, "X"), std::invalid_argument);
    EXPECT_EQ(Notation::NotationMethod(1500, "X"), "1.50<size=80%> K</size>");
}

TEST(NotationStyle, ScientificAndEngineeringWriteTheExponentAndLettersStayTheGamesOwn)
{
    struct Case {
        double x;
        const char* letters;
        const char* scientific;
        const char* engineering;
    };
    // The styles differ in what happens when a mantissa rounds up to its limit. For 9999.9,
    // scientific rounds 9.9999 to 10.00 and carries to 1.00e4, while engineering may keep 10.00e3.
    // For 999999.5, engineering reaches 1000.00 and carries to 1.00e6, but letters keep 1000.00 K.
    // Letters don't carry in their exponent form either: 999.995e30 reads 1000.00e30.
    const Case cases[] = {
        {999, "999", "999", "999"},
        {1500, "1.50<size=80%> K</size>", "1.50e3", "1.50e3"},
        {15000, "15.00<size=80%> K</size>", "1.50e4", "15.00e3"},
        {150000, "150.00<size=80%> K</size>", "1.50e5", "150.00e3"},
        {2.25e6, "2.25<size=80%> M</size>", "2.25e6", "2.25e6"},
        {9999.9, "10.00<size=80%> K</size>", "1.00e4", "10.00e3"},
        {999999.5, "1000.00<size=80%> K</size>", "1.00e6", "1.00e6"},
        {3.4e31, "34.00e30", "3.40e31", "34.00e30"},
        // The exact doubles (in hex) where a two-decimal mantissa carries into the next ten,
        // hundred or thousand, or into the next exponent.
        {0x1.f400000000001p+9, "1.00<size=80%> K</size>", "1.00e3", "1.00e3"},       // just above 1000
        {0x1.f67f5c28f5c29p+9, "1.00<size=80%> K</size>", "1.00e3", "1.00e3"},       // 1004.995
        {0x1.3858p+13, "9.99<size=80%> K</size>", "9.99e3", "9.99e3"},               // 9995
        {0x1.387ff5c28f5c3p+13, "10.00<size=80%> K</size>", "1.00e4", "10.00e3"},    // 9999.995
        {0x1.869bp+16, "100.00<size=80%> K</size>", "1.00e5", "100.00e3"},           // 99995
        {0x1.e8475fae147aep+19, "999.99<size=80%> K</size>", "1.00e6", "999.99e3"},  // 999994.99
        {0x1.e847fp+19, "1000.00<size=80%> K</size>", "1.00e6", "1.00e6"},           // 999999.5
        {0x1.d6f3454p+26, "123.46<size=80%> M</size>", "1.23e8", "123.46e6"},        // 123456789
        {0x1.bc1644f00556p+59, "1000.00<size=80%> Q</size>", "1.00e18", "1.00e18"},  // 999.995e15
        {0x1.93e5937827309p+99, "1000.00<size=80%> DD</size>", "1.00e30", "1.00e30"},
        {0x1.93e5939a08ce9p+99, "1.00<size=80%> EE</size>", "1.00e30", "1.00e30"},   // below 10^30
        {0x1.93e5939a08ceap+99, "1.00e30", "1.00e30", "1.00e30"},                    // 10^30
        {0x1.f89e58e3ce86p+102, "10.00e30", "1.00e31", "10.00e30"},                  // 9.995e30
        {0x1.8a6db0e53320dp+109, "1000.00e30", "1.00e33", "1.00e33"},                // 999.995e30
        {0x1.249ad2594c37dp+332, "10.00e99", "1.00e100", "10.00e99"},                // 10^100
        {0x1.fffffffffffffp+1023, "179.77e306", "1.80e308", "179.77e306"},           // the largest double
    };
    for (const Case& c : cases) {
        // Relies on Letters being in force, which the last step of each round restores. The checks
        // don't stop the test on failure, so that step is still reached.
        EXPECT_EQ(Notation::NotationMethod(c.x, "F0"), c.letters) << std::hexfloat << c.x;
        UseStyle(NotationStyle::Scientific);
        EXPECT_EQ(Notation::NotationMethod(c.x, "F0"), c.scientific) << std::hexfloat << c.x;
        UseStyle(NotationStyle::Engineering);
        EXPECT_EQ(Notation::NotationMethod(c.x, "F0"), c.engineering) << std::hexfloat << c.x;
        UseStyle(NotationStyle::Letters);
    }
    EXPECT_EQ(Notation::StyleNamed("scientific"), NotationStyle::Scientific);
    // An unknown name gives no style rather than a default, so the caller has to choose one.
    EXPECT_EQ(Notation::StyleNamed("Roman"), std::nullopt);
}

TEST(NotationStyle, ExponentStylesLeaveNonFiniteAndSmallAmountsAlone)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (const NotationStyle style : {NotationStyle::Scientific, NotationStyle::Engineering}) {
        std::string text;
        // Each call adds to the end of the text, so the three results stand in one string with
        // nothing between them. The decimal count matters only to the last: minus 2.5e9 is below
        // 1000 and is written in full with its one decimal.
        Notation::AppendNotation(text, kNaN, 0, style);
        Notation::AppendNotation(text, std::numeric_limits<double>::infinity(), 0, style);
        Notation::AppendNotation(text, -2.5e9, 1, style);
        EXPECT_EQ(text, "NaNInfinity-2500000000.0");
    }
}

} // namespace
} // namespace longhaul::core
