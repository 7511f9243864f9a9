#include "scene/roadside/RoadsideBuilder.h"

#include <string>
#include <string_view>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/Scene.h"
#include "engine/SizeOptimised.h"
#include "engine/Template.h"
#include "engine/VisualKeys.h"
#include "game/roadside/CloudHandler.h"
#include "game/roadside/CloudScript.h"
#include "game/roadside/CloudSpawner.h"
#include "game/roadside/SpawnVehicle.h"
#include "game/roadside/SpawnVehicleFar.h"
#include "scene/ContentReaders.h"
#include "scene/SceneContext.h"
#include "scene/Wiring.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Scene;
using roadside::Color32;

Color32 ReadColor32(const ContentNode& node) {
  const auto rgba = ReadRgba255(node);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

Color ToColor(Color32 c) { return scene::ToColor({c.r, c.g, c.b, c.a}); }

using Size = Size2;

GameObject& MakeLane(Scene& scene, GameObject& parent, std::string name, Rect lane) {
  GameObject& object = scene.CreateObject(std::move(name), &parent);
  object.rect = lane;
  return object;
}

// Every container and lane sits at the canvas origin, so a lane's local coordinates are the
// canvas coordinates at which its objects appear inside their container.
GameObject& MakeContainer(Scene& scene, GameObject& parent, const char* tag) {
  GameObject& object = scene.CreateObject(tag, &parent);
  object.tag = tag;
  return object;
}

engine::Template CloudTemplate(std::string name, Size size, Color color) {
  return {std::move(name), [size, color](GameObject& root) {
            root.rect = Rect{-size.width / 2, size.width / 2, -size.height / 2, size.height / 2};
            root.visual = visual::kCloud;
            root.AddComponent<engine::Image>().color = color;
            root.AddComponent<engine::Button>();
            root.AddComponent<roadside::CloudScript>();
          }};
}

// A vehicle stands on its lane: its root is at the wheels' contact line. The body comes first
// among the children, so it is the image the spawner tints and the button it pays through; the
// wheels hang under the body, so a tap on a wheel works the body's button too.
template <class Mover>
void BuildVehicle(GameObject& root, Mover& mover, Named<Mover, GameObject*> movedPart, Size size,
                  float wheelRadius, std::string_view look) {
  Scene& scene = root.scene();
  const float halfWidth = size.width / 2;
  root.rect = Rect{-halfWidth, halfWidth, 0, size.height};
  GameObject& body = scene.CreateObject("Body", &root);
  body.rect = Rect{-halfWidth, halfWidth, wheelRadius * 0.6f, size.height};
  body.visual = look;
  body.AddComponent<engine::Image>();
  body.AddComponent<engine::Button>();
  const Rect wheelRect{-wheelRadius, wheelRadius, -wheelRadius, wheelRadius};
  GameObject& front = scene.CreateObject("WheelF", &body);
  front.localPosition = {-halfWidth * 0.6f, wheelRadius, 0};
  front.rect = wheelRect;
  front.visual = visual::kWheel;
  front.AddComponent<engine::Image>().color = engine::palette::kTyre.color();
  GameObject& rear = scene.CreateObject("WheelR", &body);
  rear.localPosition = {halfWidth * 0.6f, wheelRadius, 0};
  rear.rect = wheelRect;
  rear.visual = visual::kWheel;
  rear.AddComponent<engine::Image>().color = engine::palette::kTyre.color();
  LONGHAUL_WIRE(scene, mover, wheelF, front);
  LONGHAUL_WIRE(scene, mover, wheelR, rear);
  WireNamed(scene, mover, movedPart, root);
}

engine::Template CloseVehicleTemplate(Size size, float wheelRadius) {
  return {"CloseVehicle", [size, wheelRadius](GameObject& root) {
            auto& mover = root.AddComponent<roadside::SpawnVehicle>();
            BuildVehicle(root, mover, LONGHAUL_NAMED(roadside::SpawnVehicle, vehicle), size, wheelRadius, visual::kVan);
          }};
}

engine::Template FarVehicleTemplate(Size size, float wheelRadius) {
  return {"FarVehicle", [size, wheelRadius](GameObject& root) {
            auto& mover = root.AddComponent<roadside::SpawnVehicleFar>();
            BuildVehicle(root, mover, LONGHAUL_NAMED(roadside::SpawnVehicleFar, vehicleFar), size, wheelRadius,
                         visual::kSedan);
          }};
}

engine::Template UfoTemplate(Size size, Color color) {
  return {"Ufo", [size, color](GameObject& root) {
            root.rect = Rect{-size.width / 2, size.width / 2, -size.height / 2, size.height / 2};
            root.visual = visual::kUfo;
            root.AddComponent<engine::Image>().color = color;
            root.AddComponent<engine::Button>();
          }};
}

}  // namespace

void BuildRoadside(SceneContext& ctx) {
  Scene& scene = ctx.scene;
  const ContentNode section = ctx.content.root()["roadside"];

  // The saucer's container; the canvas is the one object of the road that carries no tag.
  if (ctx.roadCanvas.tag.empty()) ctx.roadCanvas.tag = "Canvas";
  GameObject& cloudContainer = MakeContainer(scene, ctx.roadCanvas, "CloudContainer");
  GameObject& farLane = MakeContainer(scene, ctx.roadCanvas, "FarCar");
  GameObject& closeLane = MakeContainer(scene, ctx.roadCanvas, "CloseCar");
  // Scene order is drawing order: clouds in the sky behind the road, the far vehicle behind the
  // car, the close one in front of it, and all of them under the readouts, pedals and panels.
  DrawAfter(cloudContainer, ctx.roadLayers.backdrop, "backdrop");
  DrawAfter(farLane, ctx.roadLayers.road, "road");
  DrawAfter(closeLane, ctx.roadLayers.car, "car");

  GameObject& spawnerObject = scene.CreateObject("Roadside", &ctx.roadCanvas);
  auto& spawner = spawnerObject.AddComponent<roadside::CloudSpawner>();
  const ContentNode lanes = section["lanes"];
  LONGHAUL_WIRE(scene, spawner, rectCloud, MakeLane(scene, spawnerObject, "CloudLane", ReadRect(lanes["cloud"])));
  LONGHAUL_WIRE(scene, spawner, rectVehicleClose, MakeLane(scene, spawnerObject, "CloseLane", ReadRect(lanes["closeVehicle"])));
  LONGHAUL_WIRE(scene, spawner, rectVehicleFar, MakeLane(scene, spawnerObject, "FarLane", ReadRect(lanes["farVehicle"])));

  const ContentNode clouds = section["clouds"];
  if (clouds.size() < roadside::CloudSpawner::kCloudKinds) clouds.Fail("a list of at least six clouds");
  for (const ContentNode& cloud : clouds.Items())
    spawner.cloudTemplates.push_back(CloudTemplate(cloud["name"].NonEmptyString(), ReadSize(cloud["size"]),
                                                   ToColor(ReadColor32(cloud["color"]))));

  const ContentNode close = section["closeVehicle"];
  spawner.vehicleLeftTemplate =
      CloseVehicleTemplate(ReadSize(close["size"]), static_cast<float>(close["wheelRadius"].PositiveNumber()));
  const ContentNode far = section["farVehicle"];
  spawner.vehicleRightTemplate =
      FarVehicleTemplate(ReadSize(far["size"]), static_cast<float>(far["wheelRadius"].PositiveNumber()));
  const ContentNode ufo = section["ufo"];
  spawner.ufoTemplate = UfoTemplate(ReadSize(ufo["size"]), ToColor(ReadColor32(ufo["color"])));

  const ContentNode colors = section["vehicleColors"];
  if (colors.size() == 0) colors.Fail("a list of at least one colour");
  for (const ContentNode& color : colors.Items()) spawner.colors.push_back(ReadColor32(color));

  const ContentNode timers = section["timers"];
  spawner.timerToCloud = timers["cloud"].Float();
  spawner.timerToVehicleL = timers["closeVehicle"].Float();
  spawner.timerToVehicleR = timers["farVehicle"].Float();
  spawner.timerToUfo = timers["ufo"].Float();
  const ContentNode drift = section["drift"];
  spawner.carCloseAdjustPar1 = drift["closeBase"].Float();
  spawner.carCloseAdjustPar2 = drift["closeSpeedDifference"].Float();
  spawner.carFarAdjust1 = drift["farBase"].Float();
  spawner.carFarAdjust2 = drift["farSpeedDifference"].Float();

  // Bound to no control: the spawner makes the clouds the player sees.
  GameObject& handlerObject = scene.CreateObject("CloudHandler", &ctx.roadCanvas);
  auto& handler = handlerObject.AddComponent<roadside::CloudHandler>();
  const ContentNode triggers = section["cloudHandler"];
  GameObject& right = scene.CreateObject("RightTrigger", &handlerObject);
  right.localPosition.x = triggers["rightTrigger"].Float();
  GameObject& left = scene.CreateObject("LeftTrigger", &handlerObject);
  left.localPosition.x = triggers["leftTrigger"].Float();
  LONGHAUL_WIRE(scene, handler, rightTrigger, right);
  LONGHAUL_WIRE(scene, handler, leftTrigger, left);
  LONGHAUL_WIRE(scene, handler, referenceParent, cloudContainer);
  handler.cloud1 = spawner.cloudTemplates.front();

  // A fault here would otherwise surface only when the first object of its kind is due.
  const std::vector<std::string> missing = spawner.MissingParts();
  if (!missing.empty()) {
    std::string list;
    for (const std::string& part : missing) list += (list.empty() ? "" : ", ") + part;
    throw ContentError(ctx.content.source() + ": roadside: the roadside spawner lacks " + list);
  }
}

}  // namespace longhaul::scene

LONGHAUL_SIZE_OPTIMISED_END
