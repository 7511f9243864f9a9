#include "engine/Event.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace longhaul::engine {
namespace {

// A listener that attaches or detaches others while the event runs changes the next run, never
// the one under way; a copied event goes its own way.
TEST(Event, ChangesMadeWhileItRunsTakeEffectFromTheNextRun) {
  Event<int> event;
  std::vector<std::string> heard;
  std::optional<Event<int>::Handle> second;
  event.AddListener([&](int v) {
    heard.push_back("first " + std::to_string(v));
    if (second) {
      event.RemoveListener(*second);
      second.reset();
    } else {
      event.AddListener([&](int w) { heard.push_back("late " + std::to_string(w)); });
    }
  });
  second = event.AddListener([&](int v) { heard.push_back("second " + std::to_string(v)); });

  event.Invoke(1);  // removes second, which still hears this run
  event.Invoke(2);  // adds a late one, which does not
  event.Invoke(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "first 2", "first 3", "late 3"}));
  EXPECT_EQ(event.ListenerCount(), 3u);

  Event<int> copy = event;
  copy.AddListener([&](int v) { heard.push_back("copy " + std::to_string(v)); });
  heard.clear();
  event.Invoke(4);
  EXPECT_EQ(event.ListenerCount(), 4u);  // first added one more late listener
  EXPECT_EQ(copy.ListenerCount(), 4u);
  for (const std::string& line : heard) EXPECT_EQ(line.find("copy"), std::string::npos) << line;
}

}  // namespace
}  // namespace longhaul::engine
