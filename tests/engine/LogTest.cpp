/*
 * Checks that a log keeps each entry as a single line, passes it to its sinks, hands new lines out
 * once through TakeNew, and holds only the latest kKeptLines in memory.
 */
#include "engine/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace longhaul::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Log, EveryLineIsOneLineAndReachesTheSinks) {
  Log log;
  std::vector<std::string> sunk;
  log.AddSink([&](const std::string& line) { sunk.push_back(line); });
  log.Write("Loading Ad: rewarded");
  // Each line-break character turns into one space, so the \r\n pair leaves two spaces before
  // "third".
  log.Write("first\nsecond\r\nthird");
  EXPECT_THAT(log.lines(), ElementsAre("Loading Ad: rewarded", "first second  third"));
  EXPECT_THAT(sunk, ElementsAre("Loading Ad: rewarded", "first second  third"));
}

TEST(Log, TakeNewHandsOutEachLineOnce) {
  Log log;
  log.Write("a");
  log.Write("b");
  EXPECT_THAT(log.TakeNew(), ElementsAre("a", "b"));
  EXPECT_THAT(log.TakeNew(), IsEmpty());
  log.Write("c");
  EXPECT_THAT(log.TakeNew(), ElementsAre("c"));
}

TEST(Log, MemoryKeepsARecentWindowAndTakeNewStaysInStep) {
  Log log;
  std::size_t sunk = 0;
  log.AddSink([&](const std::string&) { ++sunk; });
  log.Write("taken");
  log.TakeNew();
  const std::size_t extra = 5;
  for (std::size_t i = 0; i < Log::kKeptLines + extra; ++i) log.Write(std::to_string(i));
  // Sinks count the line written before the loop too, and they get lines that memory has since
  // dropped.
  EXPECT_EQ(sunk, Log::kKeptLines + extra + 1);
  ASSERT_EQ(log.lines().size(), Log::kKeptLines);
  // With 5 lines over the limit, "0" to "4" have fallen out and "5" is the oldest left.
  EXPECT_EQ(log.lines().front(), std::to_string(extra));

  const auto fresh = log.TakeNew();  // what left memory is gone, the rest comes once
  ASSERT_EQ(fresh.size(), Log::kKeptLines);
  EXPECT_EQ(fresh.front(), std::to_string(extra));
  log.Write("last");
  EXPECT_THAT(log.TakeNew(), ElementsAre("last"));
}

}  // namespace
}  // namespace longhaul::engine
