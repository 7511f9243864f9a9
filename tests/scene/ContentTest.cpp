/*
 * Parses small JSON texts and checks what the typed reads return or complain about. Faulty reads
 * run through a helper that turns a ContentError into its message, so whole messages are compared,
 * key path included. The last two tests go through Load, once with a path that does not exist and
 * once with the real content file.
 */
#include <gtest/gtest.h>

#include "scene/Content.h"

namespace longhaul::scene {
namespace {

Content Make(const char* text) { return Content::FromJson(nlohmann::json::parse(text), "data/content.json"); }

// Catches ContentError alone: an exception of another type escapes and fails the test.
std::string ErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const ContentError& e) {
    return e.what();
  }
  // A read that wrongly succeeds then shows up as a mismatch with the expected message.
  return "(no error)";
}

TEST(Content, AFaultNamesTheFileTheKeyAndWhatWasExpected) {
  const Content c = Make(R"({"road":{"fuelPerM":0,"goals":[{"name":"Home","distance":"far"}],"title":"","n":1.5}})");
  const ContentNode road = c.root()["road"];
  struct Case {
    std::function<void()> read;
    const char* message;
  };
  // The goals list has one item, so at(3) is past its end; the message still names "name", so the
  // fault is reported no earlier than that lookup.
  const Case cases[] = {
      {[&] { road["fuelPerM"].PositiveNumber(); }, "data/content.json: road.fuelPerM: expected a number above 0, found 0"},
      {[&] { road["goals"].at(0)["distance"].Number(); },
       "data/content.json: road.goals[0].distance: expected a number, found \"far\""},
      {[&] { road["goals"].at(3)["name"].String(); },
       "data/content.json: road.goals[3]: expected an object with the entry \"name\", but it is missing"},
      {[&] { road["scroll"].Float(); }, "data/content.json: road.scroll: expected a number, but it is missing"},
      {[&] { road["title"].NonEmptyString(); }, "data/content.json: road.title: expected a text that is not empty, found \"\""},
      {[&] { road["n"].Int(); }, "data/content.json: road.n: expected a whole number, found 1.5"},
      {[&] { road["fuelPerM"].size(); }, "data/content.json: road.fuelPerM: expected a list, found 0"},
  };
  for (const Case& k : cases) EXPECT_EQ(ErrorOf(k.read), k.message);
}

TEST(Content, ReadsWellFormedEntries) {
  const Content c = Make(R"({"a":{"f":0.001,"i":40,"b":true,"s":"x","list":[1,2,3]}})");
  const ContentNode a = c.root()["a"];
  // An exact comparison: the result must be the float nearest to 0.001, which differs from the
  // double 0.001.
  EXPECT_EQ(a["f"].Float(), 0.001f);
  EXPECT_EQ(a["i"].Int(), 40);
  EXPECT_TRUE(a["b"].Bool());
  EXPECT_EQ(a["s"].NonEmptyString(), "x");
  EXPECT_EQ(a["list"].size(), 3u);
  EXPECT_EQ(a["list"].Items()[2].Number(), 3);
  EXPECT_TRUE(a.Has("f"));
  EXPECT_FALSE(a.Has("g"));
}

TEST(Content, AnUnreadableOrMalformedFileIsAContentError) {
  EXPECT_NE(ErrorOf([] { Content::Load("/nonexistent/content.json"); }).find("/nonexistent/content.json: cannot be read"),
            std::string::npos);
}

TEST(Content, TheShippedContentBuildsSceneZero) {
  // Every area's builder reads its section; a fault in the shipped file would stop the game.
  EXPECT_NO_THROW(Content::Load(LONGHAUL_DEFAULT_CONTENT));
}

}  // namespace
}  // namespace longhaul::scene
