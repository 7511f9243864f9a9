/*
 * Checks how a text address is resolved to one object of a loaded scene: by a slash path from the
 * root, by a name anywhere after "//", or by a component type and member looked up in the bindings
 * that Wire and BindClick record. The fixture builds a small tree with two objects named Gas, and
 * ErrorOf turns a failed lookup into its message. Later tests change the tree and cover sibling
 * names and order, parents and tags. Destroyed objects are looked up only after an engine.Frame
 * has run.
 */
#include "engine/Addressing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

namespace longhaul::engine {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Stand-ins for game components that the scene wires.
class Dashboard : public Component {
  LONGHAUL_COMPONENT(Dashboard)
 public:
  Text* speedText = nullptr;
  void Honk() {}
};

class AddressingTest : public ::testing::Test {
 protected:
  AddressingTest() : engine(std::make_unique<FakeClock>(UtcTime{})) {
    engine.RegisterScene(0, [](Scene& s) {
      GameObject& road = s.CreateObject("Road");
      GameObject& pedals = road.AddChild("Pedals");
      pedals.AddChild("Gas");
      pedals.AddChild("Brake");
      s.CreateObject("Menu").AddChild("Gas");  // a second "Gas" elsewhere

      Dashboard& dash = road.AddComponent<Dashboard>();
      Text& label = road.AddChild("Speed").AddComponent<Text>();
      // Wire records the binding and returns the pointer for the field to hold. Addresses are
      // matched against the name given here, so it has to agree with the member.
      dash.speedText = s.Wire(dash, "speedText", label);
      Button& horn = road.AddChild("Horn").AddComponent<Button>();
      // The binding leads to the button, so "Dashboard.Honk" resolves to Road/Horn and not to the
      // Road object that carries the Dashboard.
      s.BindClick(horn, dash, "Honk", [&dash] { dash.Honk(); });
    });
    engine.LoadSceneNow(0);
    scene = engine.scene();
  }
  // Returns the message of the AddressError. ADD_FAILURE does not stop the test, so an address
  // that resolves after all is reported and the caller's check still runs.
  std::string ErrorOf(std::string_view address) {
    try {
      Resolve(*scene, address);
    } catch (const AddressError& e) {
      return e.what();
    }
    ADD_FAILURE() << address << " resolved";
    return {};
  }

  Engine engine;
  Scene* scene = nullptr;
};

TEST_F(AddressingTest, SlashPathFromTheSceneRoot) {
  EXPECT_EQ(Resolve(*scene, "Road/Pedals/Gas").Path(), "Road/Pedals/Gas");
  EXPECT_EQ(&Resolve(*scene, "Menu/Gas"), scene->FindByPath("Menu/Gas"));
  EXPECT_EQ(Resolve(*scene, "Road").Path(), "Road");
  EXPECT_THAT(ErrorOf("Road/Pedals/Clutch"), HasSubstr("\"Road/Pedals/Clutch\""));
  // A path has to begin at a root object: Pedals lies under Road, so it is not found from here.
  EXPECT_THAT(ErrorOf("Pedals/Gas"), HasSubstr("no object at path"));
  EXPECT_THAT(ErrorOf(""), HasSubstr("empty"));
}

TEST_F(AddressingTest, NameAnywhereMustNameExactlyOneObject) {
  EXPECT_EQ(Resolve(*scene, "//Brake").Path(), "Road/Pedals/Brake");
  EXPECT_THAT(ErrorOf("//Clutch"), HasSubstr("no object named \"Clutch\""));
  // The message lists the full paths of the candidates, either of which would be a usable address.
  EXPECT_THAT(ErrorOf("//Gas"), AllOf(HasSubstr("2 objects"), HasSubstr("Road/Pedals/Gas"),
                                      HasSubstr("Menu/Gas")));
}

TEST_F(AddressingTest, TypeAndMemberGoThroughTheRecordedBindings) {
  EXPECT_EQ(Resolve(*scene, "Dashboard.speedText").Path(), "Road/Speed");
  EXPECT_EQ(Resolve(*scene, "Dashboard.Honk").Path(), "Road/Horn");
  // With a known type the message names the unknown member; with an unknown type it names the
  // type.
  EXPECT_THAT(ErrorOf("Dashboard.fuelText"), HasSubstr("\"fuelText\""));
  EXPECT_THAT(ErrorOf("Garage.speedText"), HasSubstr("\"Garage\""));
}

TEST_F(AddressingTest, AmbiguousBindingNamesTheObjects) {
  Dashboard& second = scene->CreateObject("Hud").AddComponent<Dashboard>();
  Text& label = scene->FindByPath("Hud")->AddChild("Speed").AddComponent<Text>();
  second.speedText = scene->Wire(second, "speedText", label);
  // Both dashboards now wire speedText, so the type and member no longer single out one object.
  EXPECT_THAT(ErrorOf("Dashboard.speedText"),
              AllOf(HasSubstr("ambiguous"), HasSubstr("Road"), HasSubstr("Hud")));
  EXPECT_EQ(Resolve(*scene, "Dashboard.Honk").Path(), "Road/Horn");  // only one binds it

  engine.Destroy(*scene->FindByPath("Hud"));
  engine.Frame(0.1f);
  EXPECT_EQ(Resolve(*scene, "Dashboard.speedText").Path(), "Road/Speed");
}

TEST_F(AddressingTest, DestroyedTargetsLeaveTheBindings) {
  engine.Destroy(*scene->FindByPath("Road/Speed"));
  engine.Frame(0.1f);
  // The Dashboard on Road still exists, so only the member is unknown. Once Road is gone too, the
  // type itself has no bindings left.
  EXPECT_THAT(ErrorOf("Dashboard.speedText"), HasSubstr("\"speedText\""));
  engine.Destroy(*scene->FindByPath("Road"));
  engine.Frame(0.1f);
  EXPECT_THAT(ErrorOf("Dashboard.Honk"), HasSubstr("\"Dashboard\""));
}

TEST_F(AddressingTest, SiblingNamesAreMadeUnique) {
  GameObject& pedals = *scene->FindByPath("Road/Pedals");
  // The suffix counts up from the names already taken under the same parent: Gas, Gas#2, Gas#3.
  EXPECT_EQ(pedals.AddChild("Gas").name(), "Gas#2");
  EXPECT_EQ(pedals.AddChild("Gas").name(), "Gas#3");
  EXPECT_EQ(scene->CreateObject("Road").Path(), "Road#2");

  // Moving an object among siblings of its name renames it as well.
  GameObject& menuGas = *scene->FindByPath("Menu/Gas");
  menuGas.SetParent(&pedals, false);
  // Pedals already holds Gas, Gas#2 and Gas#3, so the newcomer becomes Gas#4. It is the same
  // object as before, but its old path no longer leads anywhere.
  EXPECT_EQ(menuGas.Path(), "Road/Pedals/Gas#4");
  EXPECT_EQ(&Resolve(*scene, "Road/Pedals/Gas#4"), &menuGas);
  EXPECT_EQ(scene->FindByPath("Menu/Gas"), nullptr);
}

TEST_F(AddressingTest, SiblingIndexMovesAnObjectInSceneOrder) {
  GameObject& pedals = *scene->FindByPath("Road/Pedals");
  GameObject& horn = pedals.AddChild("Horn");
  // A new child is added last, which makes the move to the front below a real change.
  ASSERT_EQ(horn.GetSiblingIndex(), pedals.children().size() - 1);
  horn.SetSiblingIndex(0);
  EXPECT_EQ(pedals.children().front().get(), &horn);
  horn.SetSiblingIndex(999);  // clamped to the last place
  EXPECT_EQ(pedals.children().back().get(), &horn);
  EXPECT_EQ(&Resolve(*scene, "Road/Pedals/Horn"), &horn);
}

TEST_F(AddressingTest, ReparentingKeepsTheWorldPositionWhenAsked) {
  GameObject& road = *scene->FindByPath("Road");
  GameObject& menu = *scene->FindByPath("Menu");
  road.localPosition = {100, 0, 0};
  menu.localPosition = {0, 50, 0};
  GameObject& gas = *scene->FindByPath("Road/Pedals/Gas");
  gas.localPosition = {1, 1, 0};
  gas.SetParent(&menu, true);
  // Road's 100 plus the local (1, 1, 0) gives (101, 1, 0), and that survives the move. Under Menu
  // at (0, 50, 0) it takes a local offset of (101, -49, 0).
  EXPECT_EQ(gas.position(), (Vector3{101, 1, 0}));
  GameObject& brake = *scene->FindByPath("Road/Pedals/Brake");
  brake.localPosition = {1, 1, 0};
  brake.SetParent(&menu, false);
  // Without the flag the local offset is kept instead, so the object jumps to Menu's place: (0,
  // 50, 0) plus (1, 1, 0).
  EXPECT_EQ(brake.position(), (Vector3{1, 51, 0}));
  // A parent below the object itself would close a cycle, so the call leaves the tree as it is.
  road.SetParent(&scene->FindByPath("Road/Pedals")->AddChild("Loop"), true);  // own descendant
  EXPECT_EQ(road.Path(), "Road");
}

TEST_F(AddressingTest, FindWithTagFindsTheFirstActiveObject) {
  GameObject& gas = *scene->FindByPath("Road/Pedals/Gas");
  GameObject& brake = *scene->FindByPath("Road/Pedals/Brake");
  GameObject& menuGas = *scene->FindByPath("Menu/Gas");
  gas.tag = brake.tag = menuGas.tag = "Pedal";
  EXPECT_EQ(scene->FindWithTag("Pedal"), &gas);
  gas.SetActive(false);
  EXPECT_EQ(scene->FindWithTag("Pedal"), &brake);
  // An inactive parent counts as well: Brake's own flag is untouched, yet the search passes it
  // over.
  scene->FindByPath("Road")->SetActive(false);
  EXPECT_EQ(scene->FindWithTag("Pedal"), &menuGas);
  EXPECT_EQ(scene->FindWithTag("Cloud"), nullptr);
}

}  // namespace
}  // namespace longhaul::engine
