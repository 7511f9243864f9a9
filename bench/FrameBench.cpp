#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchScene.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "game/core/NumberFormat.h"
#include "game/core/StorageService.h"

namespace {

using namespace longhaul;

constexpr float kFrame = 1.0f / 60.0f;

// The state every frame is measured in: the car under gas on a full tank with money in hand,
// the ship at half thrust with a mission running, the clicker idle.
void Play(bench::BenchScene& scene) {
  scene.host.PointerDown("//GasPedal");
  if (scene.Find<engine::Slider>("UIHandler.energySlider")) scene.host.Slider("UIHandler.energySlider", 0.5f);
  auto money = services::StorageService::Money();
  money->SetMoney(12345678);
  for (int i = 0; i < 120; ++i) {
    scene.host.Frame(kFrame);
    money->SetFuel(10);
  }
}

// One measured frame of that play. Both tanks are kept from running dry, so every frame does the
// full drive and flight.
void PlayFrame(bench::BenchScene& scene) {
  scene.host.Frame(kFrame);
  services::StorageService::Money()->SetFuel(10);
  const auto& ship = services::StorageService::Stuff();
  if (ship->Fuel() < 100) ship->SetFuel(1000);
}

struct FrameLabel {
  std::string address;  // "CarManager.speedText"
  const engine::Text* text;
};

// Every label the scene wired into a component that a frame writes, in wiring order: each is
// set to a mark no readout writes, and those that show something else a frame later are the
// ones a frame redraws. The others get their texts back.
std::vector<FrameLabel> FrameLabels(bench::BenchScene& scene) {
  const std::string mark = "\x01";
  struct Wired {
    FrameLabel label;
    engine::Text* text;
    std::string before;
  };
  std::vector<Wired> wired;
  std::set<const engine::Text*> seen;
  for (const engine::Scene::Binding& binding : scene.host.scene()->bindings()) {
    if (binding.kind != engine::Scene::Binding::Kind::Field) continue;
    engine::Text* text = binding.target->GetComponent<engine::Text>();
    if (!text || !seen.insert(text).second) continue;
    wired.push_back({{std::string(binding.owner->TypeName()) + "." + binding.member, text}, text, text->text.str()});
    text->text = mark;
  }
  PlayFrame(scene);
  std::vector<FrameLabel> labels;
  for (Wired& w : wired) {
    if (w.text->text.str() != mark) labels.push_back(w.label);
    else w.text->text = w.before;
  }
  return labels;
}

std::vector<const engine::Text*> FrameTexts(bench::BenchScene& scene) {
  std::vector<const engine::Text*> texts;
  for (const FrameLabel& label : FrameLabels(scene)) texts.push_back(label.text);
  return texts;
}

// One frame of the whole scene, every component live.
void BM_SceneFrame(benchmark::State& state) {
  bench::BenchScene scene;
  Play(scene);
  auto ship = services::StorageService::Stuff();
  const std::uint64_t allocationsBefore = bench::AllocationCount();
  for (auto _ : state) PlayFrame(scene);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocationsBefore),
                                                benchmark::Counter::kAvgIterations);
  state.counters["mission"] = ship->MissionActive() ? 1 : 0;
}
BENCHMARK(BM_SceneFrame);

// The same frame with every label read afterwards, as a front end that draws them reads them:
// the labels' texts are written then, once per change.
void BM_SceneFrameReadingLabels(benchmark::State& state) {
  bench::BenchScene scene;
  Play(scene);
  const std::vector<const engine::Text*> labels = FrameTexts(scene);
  for (auto _ : state) {
    PlayFrame(scene);
    for (const engine::Text* label : labels) benchmark::DoNotOptimize(label->text.str().data());
  }
  state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_SceneFrameReadingLabels);

// The old floor of a frame: the texts its labels show, each formatted bare with snprintf from
// the numbers it shows, without the engine, the records or the rules around them. The format is
// read off the label's own text: each number becomes a conversion with its digits, the rest
// is kept as it is. snprintf is slower than the game's own writer, so this floor is low.
struct FloorLabel {
  std::string format;
  double values[4] = {0, 0, 0, 0};
};

FloorLabel FloorOf(const std::string& text) {
  FloorLabel label;
  int count = 0;
  bool inTag = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
    const bool number = !inTag && count < 4 && std::isdigit(static_cast<unsigned char>(c));
    if (!number) {
      label.format += c == '%' ? "%%" : std::string(1, c);
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    int decimals = 0;
    if (end + 1 < text.size() && text[end] == '.' && std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
      const std::size_t point = end++;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      decimals = static_cast<int>(end - point - 1);
    }
    const std::string digits = text.substr(i, end - i);
    const bool padded = digits.size() > 1 && digits[0] == '0' && digits[1] != '.';
    label.format += "%" + (padded ? "0" + std::to_string(digits.size()) : std::string()) + "." +
                    std::to_string(decimals) + "f";
    label.values[count++] = std::strtod(digits.c_str(), nullptr);
    i = end;
  }
  return label;
}

void BM_SceneFrameFloorSnprintf(benchmark::State& state) {
  bench::BenchScene scene;
  Play(scene);
  std::vector<FloorLabel> labels;
  char buffer[256];
  for (const auto& [address, text] : FrameLabels(scene)) {
    labels.push_back(FloorOf(text->text));
    const FloorLabel& label = labels.back();
    std::snprintf(buffer, sizeof buffer, label.format.c_str(), label.values[0], label.values[1], label.values[2],
                  label.values[3]);
    if (text->text != buffer) {
      state.SkipWithError((std::string("the floor does not write the text of ") + address).c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (const FloorLabel& label : labels) {
      std::snprintf(buffer, sizeof buffer, label.format.c_str(), label.values[0], label.values[1], label.values[2],
                    label.values[3]);
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_SceneFrameFloorSnprintf);

// The honest floor: the same texts written with the game's own fixed-point writer into strings
// kept from frame to frame, read off each label as pieces: the words kept as they are and each
// number as its value, its decimals and, for a zero-padded one, its width. Checked to write
// exactly the labels' texts before it is timed.
struct WriterPiece {
  std::string words;  // before the number
  bool number = false;
  double value = 0;
  int decimals = 0;
  std::size_t width = 0;
};
struct WriterLabel {
  std::vector<WriterPiece> pieces;
  std::string text;
};

WriterLabel WriterOf(const std::string& text) {
  WriterLabel label;
  WriterPiece piece;
  bool inTag = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
    if (inTag || !std::isdigit(static_cast<unsigned char>(c))) {
      piece.words += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end + 1 < text.size() && text[end] == '.' && std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
      const std::size_t point = end++;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      piece.decimals = static_cast<int>(end - point - 1);
    }
    const std::string digits = text.substr(i, end - i);
    piece.number = true;
    piece.value = std::strtod(digits.c_str(), nullptr);
    piece.width = digits.size() > 1 && digits[0] == '0' && digits[1] != '.' ? digits.size() : 0;
    label.pieces.push_back(std::move(piece));
    piece = WriterPiece{};
    i = end;
  }
  label.pieces.push_back(std::move(piece));
  return label;
}

void Write(WriterLabel& label) {
  label.text.clear();
  for (const WriterPiece& piece : label.pieces) {
    label.text += piece.words;
    if (!piece.number) continue;
    const std::size_t at = label.text.size();
    core::AppendFixed(label.text, piece.value, piece.decimals);
    if (label.text.size() - at < piece.width) label.text.insert(at, piece.width - (label.text.size() - at), '0');
  }
}

void BM_SceneFrameFloorWriter(benchmark::State& state) {
  bench::BenchScene scene;
  Play(scene);
  std::vector<WriterLabel> labels;
  for (const auto& [address, text] : FrameLabels(scene)) {
    labels.push_back(WriterOf(text->text));
    Write(labels.back());
    if (labels.back().text != text->text.str()) {
      state.SkipWithError((std::string("the floor does not write the text of ") + address).c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (WriterLabel& label : labels) {
      Write(label);
      benchmark::DoNotOptimize(label.text.data());
    }
  }
  state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_SceneFrameFloorWriter);

// The floor of a frame whose labels are read, as a front end reads them. Such a frame writes a
// label again only when its text changed, so writing all of them every frame is no floor for
// it: this one writes, frame by frame, exactly the labels whose texts changed in a recorded
// second of the same play, with the same writer into kept strings, each checked to give the
// game's text.
void BM_SceneFrameFloorWriterChanged(benchmark::State& state) {
  bench::BenchScene scene;
  Play(scene);
  const std::vector<const engine::Text*> labels = FrameTexts(scene);
  std::vector<std::string> shown;
  for (const engine::Text* label : labels) shown.push_back(label->text.str());
  std::vector<std::vector<WriterLabel>> frames(60);
  std::size_t written = 0;
  for (std::vector<WriterLabel>& frame : frames) {
    PlayFrame(scene);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const std::string& text = labels[i]->text.str();
      if (text == shown[i]) continue;
      shown[i] = text;
      frame.push_back(WriterOf(labels[i]->text));
      Write(frame.back());
      if (frame.back().text != text) {
        state.SkipWithError("the floor does not write a changed label's text");
        return;
      }
      ++written;
    }
  }
  std::size_t at = 0;
  for (auto _ : state) {
    for (WriterLabel& label : frames[at]) {
      Write(label);
      benchmark::DoNotOptimize(label.text.data());
    }
    at = at + 1 == frames.size() ? 0 : at + 1;
  }
  state.counters["labels"] = static_cast<double>(written) / static_cast<double>(frames.size());
}
BENCHMARK(BM_SceneFrameFloorWriterChanged);

}  // namespace
