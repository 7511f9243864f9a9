#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "game/core/StorageService.h"
#include "scene/Content.h"
#include "scene/SceneZero.h"

namespace longhaul::bench {

// A fresh folder in the temporary folder, removed at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "longhaul-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a bench folder");
    path_ = pattern;
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Scene 0 started in an empty data folder on a fake clock, after its first frame.
class BenchScene {
 public:
  BenchScene() {
    services::StorageService::ClearForNewSession();
    engine.application().persistentDataPath = folder.path();
    scene::RegisterScenes(engine, content);
    engine.LoadSceneNow(0);
    engine.Frame(0);
  }
  BenchScene(const BenchScene&) = delete;
  BenchScene& operator=(const BenchScene&) = delete;
  ~BenchScene() {
    engine.Shutdown();
    services::StorageService::ClearForNewSession();
  }

  BenchFolder folder;

 private:
  // 2026-12-18 08:15:20Z, the moment the tests start at.
  std::unique_ptr<engine::FakeClock> ownedClock_ =
      std::make_unique<engine::FakeClock>(engine::UtcTime{std::chrono::seconds{1797581720}});

 public:
  engine::FakeClock* clock = ownedClock_.get();
  engine::Engine engine{std::move(ownedClock_)};
  const scene::Content content = scene::Content::Load(scene::DefaultContentPath());
};

}  // namespace longhaul::bench
