/*
 * Drives the scripted advert service through an Engine on a fake clock and checks which callbacks
 * arrive, when and in what order. The fixture loads one scene with an Asker, the component in
 * whose name requests are made, and the two journals turn callbacks into lines of heard. A test
 * sends its requests first and then calls engine.Frame, because answers are delivered there.
 */
#include "engine/AdService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace longhaul::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = ScriptedAdService::Outcome::Kind;

class Asker final : public Component {
  LONGHAUL_COMPONENT(Asker)
};

class AdServiceTest : public ::testing::Test {
 protected:
  AdServiceTest() : engine(std::make_unique<FakeClock>(UtcTime{})) {
    engine.RegisterScene(0, [](Scene& s) { s.CreateObject("Asker").AddComponent<Asker>(); });
    engine.LoadSceneNow(0);
    asker = engine.scene()->FindByPath("Asker")->GetComponent<Asker>();
    // Null when the engine holds another kind of service, which the first test asserts against.
    ads = dynamic_cast<ScriptedAdService*>(&engine.ads());
  }

  AdLoadCallbacks LoadJournal() {
    return {[this](const std::string& u) { heard.push_back("loaded " + u); },
            [this](const std::string& u, AdLoadError e, const std::string& m) {
              heard.push_back("load failed " + u + " " + std::string(NameOf(e)) + " - " + m);
            }};
  }
  AdShowCallbacks ShowJournal() {
    return {[this](const std::string& u) { heard.push_back("started " + u); },
            [this](const std::string& u) { heard.push_back("clicked " + u); },
            [this](const std::string& u, AdCompletionState c) {
              heard.push_back("completed " + u + (c == AdCompletionState::Completed ? " fully" : " not fully"));
            },
            [this](const std::string& u, AdShowError e, const std::string& m) {
              heard.push_back("show failed " + u + " " + std::string(NameOf(e)) + " - " + m);
            }};
  }

  Engine engine;
  Asker* asker = nullptr;
  ScriptedAdService* ads = nullptr;
  std::vector<std::string> heard;
};

TEST_F(AdServiceTest, AnswersComeOnTheMainLoopAfterTheWaitAndSucceedByDefault) {
  ASSERT_NE(ads, nullptr) << "the desktop game answers adverts itself";
  ads->answerDelayMs = 500;
  ads->Load(*asker, "Rewarded_Android", LoadJournal());
  EXPECT_THAT(heard, IsEmpty()) << "never answered inside the request";
  // Four frames make 400 ms, short of the 500 ms wait; the fifth frame reaches it.
  for (int i = 0; i < 4; ++i) engine.Frame(0.1f);
  EXPECT_THAT(heard, IsEmpty());
  engine.Frame(0.1f);
  EXPECT_THAT(heard, ElementsAre("loaded Rewarded_Android"));
  ads->Show(*asker, "Rewarded_Android", ShowJournal());
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  EXPECT_THAT(heard, ElementsAre("loaded Rewarded_Android", "started Rewarded_Android",
                                 "completed Rewarded_Android fully"));
  EXPECT_EQ(ads->loadRequests(), 1);
  EXPECT_EQ(ads->showRequests(), 1);
}

TEST_F(AdServiceTest, ScriptedOutcomesPlayTheOtherPathsInOrder) {
  ads->answerDelayMs = 0;
  // Scripted outcomes are used up in the order given, one per request: the load fails, the first
  // show is skipped, the second show fails.
  ads->ScriptNextLoad({Kind::Fail, "no ads today"});
  ads->ScriptNextShow({Kind::Skip, ""});
  ads->ScriptNextShow({Kind::Fail, "not loaded"});
  ads->Load(*asker, "u", LoadJournal());
  ads->Show(*asker, "u", ShowJournal());
  ads->Show(*asker, "u", ShowJournal());
  engine.Frame(0.1f);
  // The error code follows from the kind of request, NO_FILL for a load and NOT_READY for a show;
  // the script supplies only the message. A skipped advert still starts and completes.
  EXPECT_THAT(heard, ElementsAre("load failed u NO_FILL - no ads today", "started u", "completed u not fully",
                                 "show failed u NOT_READY - not loaded"));
}

TEST_F(AdServiceTest, AnAnswerToADestroyedAskerIsDropped) {
  ads->Load(*asker, "u", LoadJournal());
  // The request was made while the asker lived and is still unanswered here.
  engine.Destroy(asker->gameObject());
  for (int i = 0; i < 20; ++i) engine.Frame(0.1f);
  EXPECT_THAT(heard, IsEmpty());
}

}  // namespace
}  // namespace longhaul::engine
