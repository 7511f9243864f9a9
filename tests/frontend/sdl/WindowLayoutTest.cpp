#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/shell/PngImage.h"
#include "tests/frontend/sdl/WindowRun.h"
#include "tests/support/SceneSession.h"

// The window small (800 x 600, the scenery reaching past the canvas above and below), wide
// (2560 x 1080, past it at the sides) and phone-sized (844 x 390, the compact layout): every tab
// and panel as the window script's layout query answers it, held to the same rules as the page.
namespace longhaul::testing {
namespace {

using json = nlohmann::json;

struct Box {
  double x, y, w, h;
};
Box BoxOf(const json& b) { return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()}; }
bool Overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w - 0.5 && b.x < a.x + a.w - 0.5 && a.y < b.y + b.h - 0.5 && b.y < a.y + a.h - 0.5;
}
// The room between two boxes: 0 when they touch or overlap.
double Gap(const Box& a, const Box& b) {
  return std::max({0.0, std::max(a.x, b.x) - std::min(a.x + a.w, b.x + b.w), std::max(a.y, b.y) - std::min(a.y + a.h, b.y + b.h)});
}
bool Inside(const Box& b, double w, double h) { return b.x >= -1 && b.y >= -1 && b.x + b.w <= w + 1 && b.y + b.h <= h + 1; }

// What breaks a rule in one frame's layout, one line each.
// With `bare` (no panel open over the scene) also: no text crowds a control it does not
// belong to, and a control on a card stays on it.
std::vector<std::string> Problems(const json& layout, double w, double h, bool bare) {
  std::vector<std::string> out;
  std::vector<std::pair<std::string, Box>> taps, drawn;
  for (const json& c : layout["controls"]) {
    if (c.value("cut", false) || c.value("scenery", false)) continue;
    const std::string name = c["caption"].get<std::string>().empty() ? c["path"].get<std::string>() : c["caption"].get<std::string>();
    const Box b = BoxOf(c["box"]);
    drawn.emplace_back(name, b);
    if (!c["taps"].get<bool>()) continue;
    if (!Inside(b, w, h)) out.push_back(name + " is off the window");
    for (const auto& [other, box] : taps)
      if (Overlap(b, box)) out.push_back(name + " overlaps " + other);
    taps.emplace_back(name, b);
  }
  // A first-time hint keeps clear of the tab bar, as it does of the controls around it.
  if (layout["screen"].contains("bar")) {
    const Box bar = BoxOf(layout["screen"]["bar"]);
    for (const json& hint : layout.value("hints", json::array()))
      if (BoxOf(hint["box"]).y < bar.y + bar.h + 7.5) out.push_back(hint["path"].get<std::string>() + " crowds the tab bar");
  }
  for (const json& t : layout["texts"]) {
    const std::string text = t["text"].get<std::string>();
    if (t["px"].get<double>() < 11.99) out.push_back("\"" + text + "\" is " + t["px"].dump() + " px");
    if (!Inside(BoxOf(t["box"]), w, h)) out.push_back("\"" + text + "\" is off the window");
    // A run over a control is that control's caption, inside it; every other run keeps off
    // each control drawn (a greyed one too), and on a phone a run above or below one keeps a
    // few px from it however far the control grew.
    if (!bare) continue;
    const Box tb = BoxOf(t["box"]);
    const bool phone = layout["screen"]["compact"].get<bool>();
    for (const auto& [name, box] : drawn)
      if ((Overlap(tb, box) || (phone && tb.x < box.x + box.w && box.x < tb.x + tb.w && Gap(tb, box) < 3.5)) && !(tb.x >= box.x - 1 && tb.y >= box.y - 1 && tb.x + tb.w <= box.x + box.w + 1 &&
                                  tb.y + tb.h <= box.y + box.h + 1))
        out.push_back("\"" + text + "\" crowds " + name);
  }
  // A control on a card is inside it, however far it grew.
  for (const json& card : bare ? layout.value("cards", json::array()) : json::array()) {
    const std::string path = card["path"].get<std::string>();
    const Box cb = BoxOf(card["box"]);
    for (const json& c : layout["controls"]) {
      const std::string p = c["path"].get<std::string>();
      if (p.rfind(path + "/", 0) != 0 || c.value("cut", false)) continue;
      const Box b = BoxOf(c["box"]);
      if (b.x < cb.x - 0.5 || b.y < cb.y - 0.5 || b.x + b.w > cb.x + cb.w + 0.5 || b.y + b.h > cb.y + cb.h + 0.5)
        out.push_back(p + " overhangs its card " + path);
    }
  }
  return out;
}

// A column of the picture that is one flat colour is a bar.
bool FlatColumn(const frontend::RgbaImage& image, int x) {
  const auto first = image.At(x, 0);
  for (int y = 1; y < image.height; ++y) {
    const auto p = image.At(x, y);
    if (std::abs(p.r - first.r) + std::abs(p.g - first.g) + std::abs(p.b - first.b) > 24) return false;
  }
  return true;
}

TEST(WindowLayout, SmallAndWideWindowsKeepEveryControlAndTextInSightAndApart) {
  struct Case {
    const char* where;
    std::vector<json> steps;
  };
  const auto click = [](const char* path) { return json{{"cmd", "click"}, {"path", path}}; };
  const auto toggle = [](const char* path) { return json{{"cmd", "toggle"}, {"path", path}, {"value", true}}; };
  const std::vector<Case> cases = {
      {"road", {}},
      {"garage", {toggle("Road/Garage/GarageToggle")}},
      {"space", {json{{"cmd", "key"}, {"name", "2"}}}},
      {"lab", {json{{"cmd", "key"}, {"name", "2"}}, click("Voyage/Readouts/LabButton")}},
      {"clicker", {json{{"cmd", "key"}, {"name", "3"}}}},
      {"settings", {click("//SettingsButton")}},
      {"dialog", {click("//SettingsButton"), click("//ResetButton")}},
  };
  // The settings panel's rows outgrow it: at the middle sizes too they scroll rather than shrink.
  struct Size {
    int width, height;
    bool settingsOnly;
  };
  for (const auto& [width, height, settingsOnly] : {Size{800, 600, false}, Size{2560, 1080, false},
                                                     Size{1280, 720, true}, Size{1180, 820, true},
                                                     Size{844, 390, false}}) {
    for (const Case& c : cases) {
      if (settingsOnly && std::string(c.where) != "settings") continue;
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + c.where);
      TempFolder folder;
      const std::string script = folder.path() + "/script.jsonl", answer = folder.path() + "/layout.json",
                        picture = folder.path() + "/frame.png";
      {
        std::ofstream out(script);
        out << json{{"frame", 1}, {"cmd", "key"}, {"name", "Escape"}}.dump() << "\n";
        for (json step : c.steps) {
          step["frame"] = 2;
          out << step.dump() << "\n";
        }
        out << json{{"frame", 50}, {"cmd", "layout"}, {"file", answer}}.dump() << "\n";
      }
      const auto [rc, out] = Sh(Env(folder) + Window() + " --data-dir " + Quote(folder.path() + "/data") + " --windowed " +
                                std::to_string(width) + "x" + std::to_string(height) + " --frames 52 --tab road --script " +
                                Quote(script) + " --screenshot " + Quote(picture));
      ASSERT_EQ(rc, 0) << out;
      EXPECT_EQ(out.find("was refused"), std::string::npos) << out;
      const json layout = json::parse(ReadFile(answer), nullptr, false);
      ASSERT_TRUE(layout.is_object() && layout.contains("controls")) << ReadFile(answer);
      EXPECT_EQ(layout["screen"]["width"].get<double>(), width);
      const bool phone = height < 500;
      EXPECT_EQ(layout["screen"]["compact"].get<bool>(), phone);
      EXPECT_GE(layout["controls"].size(), 5u);
      const std::string where = c.where;
      EXPECT_EQ(Problems(layout, width, height, where == "road" || where == "space" || where == "clicker"),
                std::vector<std::string>{});
      if (where == "road") {
        // The leg's metres read as one line on the card, not a word wrapped against the figure
        // above it.
        int runs = 0;
        for (const json& t : layout["texts"])
          if (t["text"].get<std::string>().find("driven") != std::string::npos) {
            ++runs;
            EXPECT_EQ(t["text"], "m driven");
            for (const json& card : layout["cards"])
              if (card["path"] == "Road/Hud/Card") {
                const Box tb = BoxOf(t["box"]), cb = BoxOf(card["box"]);
                EXPECT_LE(tb.x + tb.w, cb.x + cb.w - 4) << "inside its card, clear of the edge";
              }
          }
        EXPECT_EQ(runs, 1);
      }
      if (std::string(c.where) == "settings" && !phone) {
        // However many rows there are, each, and each chip in one, stays as tall as the
        // screen draws 36 canvas units, and the caption it shows fits inside it.
        const double unit = std::min(width / 1920.0, height / 1080.0);
        int chips = 0;
        for (const json& control : layout["controls"]) {
          if (!control["taps"].get<bool>() || control.value("cut", false)) continue;
          const std::string caption = control["caption"].get<std::string>();
          const Box b = BoxOf(control["box"]);
          EXPECT_GE(b.h, 36 * unit - 0.5) << caption;
          if (caption != "Copy save" && caption != "Paste save") continue;
          ++chips;
          for (const json& t : layout["texts"]) {
            if (t["text"].get<std::string>() != caption) continue;
            EXPECT_LE(BoxOf(t["box"]).h, b.h + 0.5) << caption;
          }
        }
        EXPECT_EQ(chips, 2);
      }
      std::string error;
      const auto image = frontend::PngImage::Read(picture, error);
      ASSERT_TRUE(image) << error;
      EXPECT_FALSE(FlatColumn(*image, 0)) << "a bar at the left";
      EXPECT_FALSE(FlatColumn(*image, image->width - 1)) << "a bar at the right";
    }
  }
}

}  // namespace
}  // namespace longhaul::testing
